// The embedded database engine maps its memory pools' extents (64 KB and a
// little over) with mmap and gives each back with munmap as soon as a
// statement, transaction or attachment ends: thousands per test executable.
// Each unmapping flushes the address space on every processor the process
// ran on, and each new mapping faults its pages in again; that was about
// half of a screen test's processor time. Loaded first into the test processes and the test server
// (LD_PRELOAD, set by ctest: kelmaris_add_test, scripts/fbserver), this
// library keeps those anonymous mappings for the next request of the same
// length instead, zeroed as a new mapping is. Only calls from outside the C
// library arrive here; KELMARIS_TEST_KEEP_MAPPINGS=0 gives every call
// straight to the kernel.
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>


namespace {

constexpr size_t MaiorMapaGuardado = 1 << 20;
constexpr size_t LimiteGuardado = size_t(256) << 20;

struct MapasGuardados {
    std::mutex mutex;
    std::map<char*, size_t> entregues; // handed out by us, still in use
    std::map<size_t, std::vector<char*>> livres; // given back, by length
    size_t bytesLivres = 0;
};

MapasGuardados& mapas()
{
    static MapasGuardados* m = new MapasGuardados; // never destroyed: used until the process ends
    return *m;
}

bool guardarMapas()
{
    static const bool ligado = [] {
        const char* v = std::getenv("KELMARIS_TEST_KEEP_MAPPINGS");
        return !(v && std::strcmp(v, "0") == 0);
    }();
    return ligado;
}

void* mapearNoKernel(void* addr, size_t len, int prot, int flags, int fd, off_t off)
{
    return reinterpret_cast<void*>(syscall(SYS_mmap, addr, len, prot, flags, fd, off));
}

bool guardavel(void* addr, size_t len, int prot, int flags, int fd, off_t off)
{
    static const size_t pagina = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return addr == nullptr && fd == -1 && off == 0 && prot == (PROT_READ | PROT_WRITE)
           && flags == (MAP_PRIVATE | MAP_ANONYMOUS) && len > 0 && len <= MaiorMapaGuardado && len % pagina == 0
           && guardarMapas();
}

void* mapear(void* addr, size_t len, int prot, int flags, int fd, off_t off)
{
    if (!guardavel(addr, len, prot, flags, fd, off))
        return mapearNoKernel(addr, len, prot, flags, fd, off);
    MapasGuardados& m = mapas();
    {
        std::lock_guard<std::mutex> trava(m.mutex);
        auto livres = m.livres.find(len);
        if (livres != m.livres.end() && !livres->second.empty()) {
            char* p = livres->second.back();
            livres->second.pop_back();
            m.bytesLivres -= len;
            m.entregues.emplace(p, len);
            std::memset(p, 0, len);
            return p;
        }
    }
    void* p = mapearNoKernel(addr, len, prot, flags, fd, off);
    if (p != MAP_FAILED) {
        std::lock_guard<std::mutex> trava(m.mutex);
        m.entregues.emplace(static_cast<char*>(p), len);
    }
    return p;
}

} // namespace

extern "C" void* mmap(void* addr, size_t len, int prot, int flags, int fd, off_t off)
{
    return mapear(addr, len, prot, flags, fd, off);
}

extern "C" void* mmap64(void* addr, size_t len, int prot, int flags, int fd, off64_t off)
{
    return mapear(addr, len, prot, flags, fd, off);
}

extern "C" int munmap(void* addr, size_t len)
{
    if (guardarMapas()) {
        MapasGuardados& m = mapas();
        std::lock_guard<std::mutex> trava(m.mutex);
        char* inicio = static_cast<char*>(addr);
        auto it = m.entregues.find(inicio);
        if (it != m.entregues.end() && it->second == len && m.bytesLivres + len <= LimiteGuardado) {
            m.entregues.erase(it);
            m.livres[len].push_back(inicio);
            m.bytesLivres += len;
            return 0;
        }
        // Any other unmapping: what it covers of ours is no longer ours.
        it = m.entregues.lower_bound(inicio);
        if (it != m.entregues.begin() && std::prev(it)->first + std::prev(it)->second > inicio)
            --it;
        while (it != m.entregues.end() && it->first < inicio + len)
            it = m.entregues.erase(it);
    }
    return static_cast<int>(syscall(SYS_munmap, addr, len));
}

