# GPU half of the compositor: EGL + OpenGL 3.3 core (headless through the surfaceless
# platform), and image files into textures (vl_image decodes them).
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
list(APPEND VL_RENDER_PRIVATE_DEPS OpenGL::OpenGL OpenGL::EGL vl_image)
# The tests write their pictures as PNG files and query the shader program directly.
list(APPEND VL_RENDER_TEST_DEPS OpenGL::OpenGL OpenGL::EGL vl_image)
