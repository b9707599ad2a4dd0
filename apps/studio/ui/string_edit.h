#pragma once
// Text edits over a std::string: passed to the toolkit's InputText with
// ImGuiInputTextFlags_CallbackResize and the string as its user data, `grow_string` resizes the
// string as the text grows, so no fixed buffer limits what is typed.

struct ImGuiInputTextCallbackData;

namespace vorelle::ui {

int grow_string(ImGuiInputTextCallbackData* data);

}  // namespace vorelle::ui
