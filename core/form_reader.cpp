// The reader of form descriptions: builds a component tree from the text, creating each object
// by its class name, applying values through the property setters and resolving references to
// other components at the end; on an error it frees what it created and gives the root back its
// old values.
#include <QvControls/streaming.h>

#include <cctype>
#include <new>
#include <unordered_map>

#include "form_lexer_p.h"
#include "work_count_p.h"

namespace qv {

namespace {

// Limits that keep bad input from exhausting the stack or the memory.
constexpr int kMaxDepth = 64;                  // nested objects, the root included
constexpr std::size_t kMaxComponents = 10000;  // objects of one description

struct TPendingRef {
  TComponent* Component;
  std::string Prop;
  std::function<void(TComponent&, TComponent*)> SetRef;
  std::string Target;  // empty for nil
  int Line;
};

// The root's components by name, for the reader's look-ups: finds what Root.FindComponent would
// (the first component of the list with that name, whatever the case of its letters) without a
// walk of the list per look-up, so reading n named components costs in proportion to n. Made
// from the root's list when first needed and kept as the reader names the components it
// creates; made again whenever the root owns another number of components than the index has
// seen (a constructor that added or freed components of the root).
class TNameIndex {
 public:
  explicit TNameIndex(TComponent& root) : FRoot(root) {}

  TComponent* Find(const std::string& name) {
    if (name.empty()) return nullptr;
    Sync();
    const auto it = FByName.find(Folded(name));
    return it == FByName.end() ? nullptr : it->second;
  }

  // c has just been created and named: added when it is the one component the root gained
  // since the index was last in step, else the index is made again at the next look-up.
  void Named(TComponent& c) {
    const auto n = static_cast<std::size_t>(FRoot.ComponentCount());
    if (FSeen == kStale || n != FSeen + 1 || FRoot.Components(static_cast<int>(n - 1)) != &c) {
      FSeen = kStale;
      return;
    }
    FSeen = n;
    if (!c.Name().empty()) FByName.emplace(Folded(c.Name()), &c);
  }

 private:
  // Two names are the same text (SameText) exactly when their folded forms are equal.
  static std::string Folded(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  }

  void Sync() {
    const auto n = static_cast<std::size_t>(FRoot.ComponentCount());
    if (n == FSeen) return;
    FByName.clear();
    for (std::size_t i = 0; i < n; ++i) {
      TComponent* c = FRoot.Components(static_cast<int>(i));
      if (!c->Name().empty()) FByName.emplace(Folded(c->Name()), c);  // the first of a name stays
    }
    detail::CountNameSteps(n);
    FSeen = n;
  }

  TComponent& FRoot;
  std::unordered_map<std::string, TComponent*> FByName;
  static constexpr std::size_t kStale = static_cast<std::size_t>(-1);
  std::size_t FSeen = kStale;  // the root's number of components the index holds, or kStale
};

class TReader {
 public:
  TReader(const std::string& text, TComponent& root) : P(text, 1), Root(root), Names(root) {}

  void Run() {
    // Nothing is written before this point.
    const std::string oldName = Root.Name();
    Root.SetComponentState(csLoading, true);
    try {
      P.SkipBom();
      P.SkipSpace();
      if (P.AtEnd()) P.Fail("empty description: expected 'object'");
      if (!P.AtIdent()) P.Fail("expected 'object', found " + P.Describe());
      const int headerLine = P.CurLine();
      const std::string word = P.Ident(false);
      if (SameText(word, "inherited") || SameText(word, "inline")) P.Fail("inherited objects are not supported");
      if (!SameText(word, "object")) P.Fail("expected 'object', found '" + MessageEcho(word) + "'");
      std::string name, className;
      Header(name, className);
      if (!SameText(className, Root.ClassName()))
        P.Fail(std::string("expected an object of class ") + Root.ClassName() + ", found " + MessageEcho(className));
      const TClassInfo* info = FindClassInfo(Root.ClassName());
      if (!info) P.Fail(std::string("class ") + Root.ClassName() + " is not registered");
      if (!name.empty()) Root.SetName(name);
      P.ExpectEol("the object's class");
      Body(Root, *info, 1, headerLine, name);
      P.SkipSpace();
      if (!P.AtEnd()) P.Fail("unexpected " + P.Describe() + " after the last 'end'");
      ResolveReferences();
    } catch (...) {
      FreeCreated();
      Root.SetName(oldName);
      RestoreRoot();
      Root.SetComponentState(csLoading, false);
      try {
        throw;
      } catch (const EReadError&) {
        throw;
      } catch (const std::bad_alloc&) {
        throw EReadError(P.CurLine(), "out of memory");
      } catch (const std::exception& e) {
        throw EReadError(P.CurLine(), e.what());
      }
    }
    Root.SetComponentState(csLoading, false);
    for (TComponent* c : Created) c->SetComponentState(csLoading, false);
    Root.Loaded();
    for (TComponent* c : Created) c->Loaded();
  }

 private:
  // After 'object': "Name: TClass" or an unnamed "TClass".
  void Header(std::string& name, std::string& className) {
    P.SkipBlanks();
    std::string first = P.Ident(false);
    P.SkipBlanks();
    if (!P.AtEnd() && P.Cur() == ':') {
      P.Next();
      P.SkipBlanks();
      name = std::move(first);
      className = P.Ident(false);
    } else {
      // Only the end of the line may follow a class name alone (a stray byte would otherwise
      // make the name before it read as the class).
      if (!P.AtEnd() && P.Cur() != '\n') P.Fail("expected ':' or the end of the line after '" + MessageEcho(first) + "', found " + P.DescribeChar());
      className = std::move(first);
    }
  }

  void Body(TComponent& c, const TClassInfo& info, int depth, int startLine, const std::string& name) {
    for (;;) {
      P.SkipSpace();
      if (P.AtEnd())
        P.Fail("unexpected end of the input: 'end' missing for object " + (name.empty() ? info.Name : MessageEcho(name)) +
               " (line " + std::to_string(startLine) + ")");
      if (!P.AtIdent()) P.Fail("expected a property, 'object' or 'end', found " + P.Describe());
      const int line = P.CurLine();
      const std::string word = P.Ident(true);
      if (SameText(word, "end")) {
        P.ExpectEol("'end'");
        return;
      }
      if (SameText(word, "object")) {
        Child(c, info, depth + 1, line);
      } else if (SameText(word, "inherited") || SameText(word, "inline")) {
        P.Fail("inherited objects are not supported");
      } else {
        Property(c, info, word, line);
      }
    }
  }

  void Child(TComponent& parent, const TClassInfo& parentInfo, int depth, int line) {
    if (depth > kMaxDepth) P.Fail("objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    std::string name, className;
    Header(name, className);
    const TClassInfo* info = FindClassInfo(className);
    if (!info) P.Fail("unknown class " + MessageEcho(className));
    if (!info->Create) P.Fail(info->Name + " cannot be created inside a description");
    if (!parentInfo.AddChild) P.Fail(parentInfo.Name + " cannot hold other objects");
    if (!name.empty() && (Names.Find(name) || SameText(name, Root.Name())))
      P.Fail("duplicate component name " + MessageEcho(name));
    if (Created.size() >= kMaxComponents) P.Fail("more than " + std::to_string(kMaxComponents) + " objects");
    P.ExpectEol("the object's class");
    TComponent* c = nullptr;
    try {
      c = info->Create(&Root);
      if (!c) throw EPropertyError("could not be created");
      Created.push_back(c);
      c->SetComponentState(csLoading, true);
      if (!name.empty()) c->SetName(name);
      Names.Named(*c);
      parentInfo.AddChild(parent, *c);
    } catch (const EReadError&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw EReadError(line, MessageEcho(className) + ": out of memory");
    } catch (const std::exception& e) {
      throw EReadError(line, MessageEcho(className) + " " + MessageEcho(name) + ": " + e.what());
    }
    Body(*c, *info, depth, line, name);
  }

  void Property(TComponent& c, const TClassInfo& info, const std::string& name, int line) {
    const TPropInfo* prop = info.FindProp(name);
    if (!prop) P.Fail(info.Name + " has no property " + MessageEcho(name));
    P.SkipBlanks();
    if (P.AtEnd() || P.Cur() != '=') P.Fail("expected '=' after " + MessageEcho(name) + ", found " + P.Describe());
    P.Next();
    TValue value = P.Value();
    P.ExpectEol("the value");
    if (&c == &Root) SaveRootProp(*prop);
    if (prop->IsReference) {
      if (value.Kind != TValue::vaIdent) throw EReadError(line, prop->Name + ": expected a component name");
      if (!prop->SetRef) throw EReadError(line, prop->Name + " cannot be set");
      Refs.push_back({&c, prop->Name, prop->SetRef, SameText(value.Str, "nil") ? std::string() : value.Str, line});
      return;
    }
    if (!prop->Set) throw EReadError(line, prop->Name + " cannot be set");
    try {
      prop->Set(c, value);
    } catch (const std::bad_alloc&) {
      throw EReadError(line, prop->Name + ": out of memory");
    } catch (const std::exception& e) {
      throw EReadError(line, prop->Name + ": " + e.what());
    }
  }

  void ResolveReferences() {
    for (const TPendingRef& r : Refs) {
      TComponent* target = nullptr;
      if (!r.Target.empty()) {
        target = Names.Find(r.Target);
        if (!target && SameText(r.Target, Root.Name())) target = &Root;
        if (!target) throw EReadError(r.Line, r.Prop + ": no component named " + MessageEcho(r.Target));
      }
      try {
        r.SetRef(*r.Component, target);
      } catch (const std::exception& e) {
        throw EReadError(r.Line, r.Prop + ": " + e.what());
      }
    }
  }

  // The root's value of a property, kept before the description first sets it.
  void SaveRootProp(const TPropInfo& prop) {
    if (!prop.Get) return;
    for (const auto& saved : RootSaved)
      if (saved.first == &prop) return;
    RootSaved.emplace_back(&prop, prop.Get(Root));
  }

  // After an error, once the created components are gone: the root's properties get their old
  // values back, the last set first (a reference to the component of that name, or none).
  void RestoreRoot() {
    for (auto it = RootSaved.rbegin(); it != RootSaved.rend(); ++it) {
      const TPropInfo& prop = *it->first;
      const TValue& old = it->second;
      try {
        if (prop.IsReference && prop.SetRef) {
          TComponent* target = SameText(old.Str, Root.Name()) ? &Root : Root.FindComponent(old.Str);
          prop.SetRef(Root, old.Str == "nil" ? nullptr : target);
        } else if (!prop.IsReference && prop.Set) {
          prop.Set(Root, old);
        }
      } catch (const std::exception&) {
        // A value the setter itself refuses now (one set past the description's ranges) stays.
      }
    }
    RootSaved.clear();
  }

  // Last created first; a component is freed only while the root still owns it, so one that
  // went with another (a sub-item with its menu) is not freed twice.
  void FreeCreated() {
    for (auto it = Created.rbegin(); it != Created.rend(); ++it) {
      for (int i = Root.ComponentCount() - 1; i >= 0; --i) {
        if (Root.Components(i) == *it) {
          delete *it;
          break;
        }
      }
    }
    Created.clear();
  }

  detail::TLexer P;
  TComponent& Root;
  TNameIndex Names;
  std::vector<TComponent*> Created;
  std::vector<TPendingRef> Refs;
  std::vector<std::pair<const TPropInfo*, TValue>> RootSaved;
};

}  // namespace

void ReadComponent(const std::string& Text, TComponent& Root) {
  detail::CheckSize(Text, 1);
  TReader(Text, Root).Run();
}

}  // namespace qv
