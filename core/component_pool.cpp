// Where components live: blocks of 64 KB, one kind of block per size class (multiples of 64
// bytes up to 4 KB), each handing out its slots in address order. The controls of a form made
// one after the other therefore lie side by side in a few blocks, whatever holes the rest of the
// program left in the heap, and building or freeing a form walks its memory in order. Larger
// objects, over-aligned ones, and every component of a sanitizer build (so that its leak and
// use-after-free checks see each component) come from the global allocator.
#include <QvControls/classes.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace qv {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kGrain = 64;                     // slot sizes step by this
constexpr std::size_t kClasses = 64;                   // slots of 64 to 4096 bytes
constexpr std::size_t kHeader = alignof(std::max_align_t);  // a slot's block pointer, padded

struct TBlock;
struct TFreeSlot {
  TFreeSlot* Next;
};

// The block's own record at its start; the slots follow it.
struct alignas(std::max_align_t) TBlock {
  TBlock* Prev = nullptr;  // in its class's list of blocks with free slots
  TBlock* Next = nullptr;
  TFreeSlot* Free = nullptr;  // slots given back, the last given back first
  char* Bump = nullptr;       // the first slot never handed out
  char* End = nullptr;
  std::size_t Live = 0;
  bool Listed = false;  // in the list of blocks with free slots
};

struct TSizeClass {
  TBlock* Current = nullptr;  // slots are taken from here until it is full
  TBlock* Partial = nullptr;  // other blocks with free slots
};

struct TPool {
  std::mutex Lock;
  TSizeClass Classes[kClasses];
};

// Never destroyed, so components freed while the program ends still find it.
TPool& Pool() {
  static TPool* pool = new TPool;
  return *pool;
}

// The class of an object of n bytes with its header; kClasses when it does not fit a slot.
std::size_t ClassOf(std::size_t n) {
  const std::size_t slot = (n + kHeader + kGrain - 1) / kGrain;
  return slot < kClasses ? slot : kClasses;
}

void Unlist(TSizeClass& c, TBlock* b) {
  if (b->Prev) b->Prev->Next = b->Next;
  else c.Partial = b->Next;
  if (b->Next) b->Next->Prev = b->Prev;
  b->Prev = b->Next = nullptr;
  b->Listed = false;
}

void List(TSizeClass& c, TBlock* b) {
  b->Prev = nullptr;
  b->Next = c.Partial;
  if (c.Partial) c.Partial->Prev = b;
  c.Partial = b;
  b->Listed = true;
}

bool HasRoom(const TBlock* b, std::size_t slot) {
  return b->Free || static_cast<std::size_t>(b->End - b->Bump) >= slot;
}

void* Take(TBlock* b, std::size_t slot) {
  char* s;
  if (b->Free) {
    s = reinterpret_cast<char*>(b->Free);
    b->Free = b->Free->Next;
  } else {
    s = b->Bump;
    b->Bump += slot;
  }
  ++b->Live;
  *reinterpret_cast<TBlock**>(s) = b;
  return s + kHeader;
}

}  // namespace

void* TComponent::operator new(std::size_t n) {
  const std::size_t k = ClassOf(n);
  if (!kPooled || k == kClasses) return ::operator new(n);
  const std::size_t slot = k * kGrain;
  TPool& pool = Pool();
  std::lock_guard<std::mutex> guard(pool.Lock);
  TSizeClass& c = pool.Classes[k];
  if (!c.Current || !HasRoom(c.Current, slot)) {
    if (c.Partial) {
      c.Current = c.Partial;
      Unlist(c, c.Current);
    } else {
      char* raw = static_cast<char*>(::operator new(kBlockBytes));
      auto* b = new (raw) TBlock;
      b->Bump = raw + sizeof(TBlock);
      b->End = raw + kBlockBytes;
      c.Current = b;
    }
  }
  return Take(c.Current, slot);
}

// A block whose last slot comes back is given back too, unless slots are being taken from it.
void TComponent::operator delete(void* p, std::size_t n) {
  if (!p) return;
  const std::size_t k = ClassOf(n);
  if (!kPooled || k == kClasses) {
    ::operator delete(p);
    return;
  }
  char* s = static_cast<char*>(p) - kHeader;
  TBlock* b = *reinterpret_cast<TBlock**>(s);
  TPool& pool = Pool();
  std::lock_guard<std::mutex> guard(pool.Lock);
  TSizeClass& c = pool.Classes[k];
  auto* f = reinterpret_cast<TFreeSlot*>(s);
  f->Next = b->Free;
  b->Free = f;
  --b->Live;
  if (b == c.Current) return;
  if (b->Live == 0) {
    if (b->Listed) Unlist(c, b);
    b->~TBlock();
    ::operator delete(static_cast<void*>(b));
  } else if (!b->Listed) {
    List(c, b);
  }
}

void* TComponent::operator new(std::size_t n, std::align_val_t a) { return ::operator new(n, a); }

void TComponent::operator delete(void* p, std::size_t, std::align_val_t a) { ::operator delete(p, a); }

}  // namespace qv
