// The class registry: every class a form description may name, with its published properties
// in declared order. The core's own classes are registered first, on the first look-up or
// registration.
#include <QvControls/streaming.h>

#include <map>

namespace qv {

// Defined in register_core_classes.cpp.
void RegisterCoreClasses();

namespace {

struct TNoCase {
  bool operator()(const std::string& a, const std::string& b) const { return CompareText(a, b) < 0; }
};

struct TRegistry {
  std::map<std::string, TClassInfo, TNoCase> Classes;
};

TRegistry& Registry() {
  static TRegistry registry;
  static bool coreRegistered = false;
  if (!coreRegistered) {
    coreRegistered = true;  // first, as the core's registrations come back here
    RegisterCoreClasses();
  }
  return registry;
}

}  // namespace

const TPropInfo* TClassInfo::FindProp(const std::string& name) const {
  for (const TPropInfo& p : Props)
    if (SameText(p.Name, name)) return &p;
  return nullptr;
}

void RegisterClass(TClassInfo info) {
  std::string name = info.Name;
  Registry().Classes.insert_or_assign(std::move(name), std::move(info));
}

const TClassInfo* FindClassInfo(const std::string& name) {
  auto& classes = Registry().Classes;
  auto it = classes.find(name);
  return it == classes.end() ? nullptr : &it->second;
}

const TClassInfo* ClassInfoOf(const TComponent& c) { return FindClassInfo(c.ClassName()); }

}  // namespace qv
