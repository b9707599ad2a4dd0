# GPU half of the compositor: EGL + OpenGL 3.3 core (headless through the surfaceless
# platform), and the image decoders.
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(VL_WEBP REQUIRED IMPORTED_TARGET libwebp)
# The camera grade is read from the project's record.
list(APPEND VL_RENDER_PUBLIC_DEPS vl_project)
list(APPEND VL_RENDER_PRIVATE_DEPS OpenGL::OpenGL OpenGL::EGL PNG::PNG JPEG::JPEG GIF::GIF
     PkgConfig::VL_WEBP)
# The tests draw fixtures of their own (PNG, JPEG, GIF, WebP files) and query the shader
# program directly.
list(APPEND VL_RENDER_TEST_DEPS OpenGL::OpenGL OpenGL::EGL PNG::PNG JPEG::JPEG GIF::GIF
     PkgConfig::VL_WEBP)
