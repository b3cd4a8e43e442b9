// A library opened when it is first needed rather than by the loader at exec: what a start pays
// for libraries whose work comes later (the network's, the mixer's).
#pragma once

#include <initializer_list>
#include <string>

namespace engine {

class SharedLibrary {
  public:
    // Opens the first of `names` that loads (each a file name the loader looks up, or a path);
    // when none does, Loaded() is false and Error() says why.
    explicit SharedLibrary(std::initializer_list<const char*> names);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    const std::string& Error() const { return error_; }

    // Sets fn to the library's function `name`; a missing one unloads nothing but makes Error()
    // name it, and fn null.
    template <class F>
    bool Bind(F*& fn, const char* name) {
        fn = reinterpret_cast<F*>(Find(name));
        return fn != nullptr;
    }

  private:
    void* Find(const char* name);
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace engine
