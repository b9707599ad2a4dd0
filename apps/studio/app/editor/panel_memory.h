#pragma once
// Panel states that live as long as the open editor (the audio section's music searches and
// lists), kept by the editor without knowing their types: each type has one state, made on
// its first use and destroyed with the editor.

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace vorelle::editor {

class PanelMemory {
 public:
  template <class T>
  T& get() {
    std::shared_ptr<void>& slot = states_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace vorelle::editor
