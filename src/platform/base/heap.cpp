#include "platform/base/heap.h"
#include <malloc.h>

namespace talvir::heap {

void keepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // blocks up to 32 MB from the heap
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024); // the heap's top given back beyond 256 MB free
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);         // and grown 16 MB at a time
}

} // namespace talvir::heap
