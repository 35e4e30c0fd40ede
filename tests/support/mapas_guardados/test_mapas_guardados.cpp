// The kept memory mappings: a mapping given back is handed out again whole
// and zeroed, and never to two holders at once.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

using Mapear = void* (*)(void*, size_t, int, int, int, off_t);
using Desmapear = int (*)(void*, size_t);

class MapasGuardados : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library ctest loads first into every test process.
        const char* biblioteca = std::getenv("LD_PRELOAD");
        ASSERT_TRUE(biblioteca && *biblioteca) << "run through ctest, which names the library in LD_PRELOAD";
        void* h = dlopen(biblioteca, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(h, nullptr) << dlerror();
        mapear = reinterpret_cast<Mapear>(dlsym(h, "mmap"));
        desmapear = reinterpret_cast<Desmapear>(dlsym(h, "munmap"));
        ASSERT_TRUE(mapear && desmapear);
    }
    char* novo(size_t n = tamanho)
    {
        void* p = mapear(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(p, MAP_FAILED);
        return static_cast<char*>(p);
    }
    static bool zerado(const char* p, size_t n = tamanho)
    {
        return std::all_of(p, p + n, [](char c) { return c == 0; });
    }

    static constexpr size_t tamanho = 65536;
    Mapear mapear = nullptr;
    Desmapear desmapear = nullptr;
};

TEST_F(MapasGuardados, AMappingGivenBackComesBackZeroedForTheSameLength)
{
    char* a = novo();
    std::memset(a, 0x5A, tamanho);
    ASSERT_EQ(desmapear(a, tamanho), 0);
    char* b = novo();
    EXPECT_EQ(b, a);
    EXPECT_TRUE(zerado(b));
    // Another length is not served from it.
    char* c = novo(2 * tamanho);
    EXPECT_NE(c, a);
    EXPECT_TRUE(zerado(c, 2 * tamanho));
    EXPECT_EQ(desmapear(c, 2 * tamanho), 0);
    EXPECT_EQ(desmapear(b, tamanho), 0);
}

TEST_F(MapasGuardados, NoMappingIsHeldTwice)
{
    std::set<char*> vivos;
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(vivos.insert(novo()).second);
    // Half given back, then as many asked again: every one distinct from those still held.
    std::set<char*> devolvidos;
    for (auto it = vivos.begin(); devolvidos.size() < 4;) {
        devolvidos.insert(*it);
        ASSERT_EQ(desmapear(*it, tamanho), 0);
        it = vivos.erase(it);
    }
    for (int i = 0; i < 4; ++i) {
        char* p = novo();
        EXPECT_TRUE(devolvidos.count(p)) << "a kept mapping serves first";
        EXPECT_TRUE(vivos.insert(p).second) << "handed out twice";
        std::memset(p, i + 1, tamanho);
    }
    EXPECT_EQ(vivos.size(), 8u);
    for (char* p : vivos)
        EXPECT_EQ(desmapear(p, tamanho), 0);
}

TEST_F(MapasGuardados, APartlyUnmappedMappingIsNotKept)
{
    char* a = novo();
    ASSERT_EQ(desmapear(a + tamanho / 2, tamanho / 2), 0);
    ASSERT_EQ(desmapear(a, tamanho / 2), 0);
    // Had it been kept, the next one would be the unmapped range itself.
    char* b = novo();
    std::memset(b, 1, tamanho);
    EXPECT_EQ(desmapear(b, tamanho), 0);
}

} // namespace
