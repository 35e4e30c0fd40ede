// The answers of moc's cache (scripts/moc-cache) read without starting the
// interpreter: the automatic moc step runs one process per class header, and
// starting Python took most of a cached answer's processor time. Same key,
// same entries, same checks as the script; anything else (a miss, a command
// line the script would not cache, any trouble reading the cache) hands the
// whole command to the script, which runs moc and keeps its answer.
//
//     moc-cache-rapido [--source DIR --build DIR --moc MOC --python PY --script SCRIPT [--prelude FILE] --]
//                      <moc arguments>
//
// Without the options, the folders and programs of the build are used, from a
// small source the build writes and links in (the rest of this program then
// compiles alike in every clone), so the build can name this program as moc
// itself.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Written by the build beside this program (cmake/Kelmaris.cmake).
extern const char* const mcSource;
extern const char* const mcBuild;
extern const char* const mcMoc;
extern const char* const mcPython;
extern const char* const mcScript;
extern const char* const mcPrelude;

namespace {

// The defaults are the strings linked in by the build, and the options read in main replace them
// one by one. A std::string cannot be built from a null pointer, so a setting without a value must
// be an empty string, which is what the empty() tests look for.
struct Config {
    std::string source = mcSource, build = mcBuild, moc = mcMoc, python = mcPython, script = mcScript;
    std::string prelude = mcPrelude;  // passed on to the script, which runs moc with it
};

// execv replaces this process, so on success nothing after it runs and the build gets the exit
// status of the script or of moc itself. Callers rely on this never returning: they go on without
// an else.
[[noreturn]] void entregarAoScript(const Config& c, const std::vector<std::string>& args)
{
    std::vector<std::string> v;
    if (!c.python.empty() && !c.script.empty()) {
        // -S keeps Python from importing its site module, which shortens the start.
        v = {c.python, "-S", c.script, "--source", c.source, "--build", c.build, "--moc", c.moc};
        if (!c.prelude.empty())
            v.insert(v.end(), {"--prelude", c.prelude});
        // Ends the options of the script, so that moc arguments that also begin with "--" are not
        // taken for them.
        v.push_back("--");
    } else {
        // Without an interpreter or a script, moc is run directly with the same arguments and
        // nothing is cached.
        v = {c.moc};
    }
    v.insert(v.end(), args.begin(), args.end());
    // execv takes an array of pointers closed by a null one. The pointers lead into the strings of
    // v, so v must not change from here on.
    std::vector<char*> p;
    for (auto& s : v)
        p.push_back(s.data());
    p.push_back(nullptr);
    execv(p[0], p.data());
    std::perror(p[0]);
    // Reached when execv failed; 127 is the status shells give for a command that could not be
    // found.
    std::_Exit(127);
}

// compare() stops at the end of a shorter s and then reports a difference, so no length test is
// needed here. The one for endings needs it, because the unsigned subtraction would wrap around.
bool comeca(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool termina(const std::string& s, const std::string& p)
{
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

std::string substituir(std::string t, const std::string& de, const std::string& para)
{
    // An empty search text is found at every position without moving i forward, so the loop below
    // would never end.
    if (de.empty())
        return t;
    std::string r;
    size_t i = 0, j;
    while ((j = t.find(de, i)) != std::string::npos) {
        r.append(t, i, j - i);
        r += para;
        // Goes on after the match in the original text, so what was just put in is not searched
        // again.
        i = j + de.size();
    }
    r.append(t, i, std::string::npos);
    return r;
}

std::string realpath_(const std::string& p)
{
    char buf[PATH_MAX];
    if (::realpath(p.c_str(), buf))
        return buf;
    return p;  // as Python's: a path that does not exist stays as written
}

// os.path.normpath of an absolute path.
std::string normpath(const std::string& p)
{
    // Works on the text alone, without following links: empty parts and "." are dropped and ".."
    // removes the part before it, or nothing at the root. "/a/./b/../c" becomes "/a/c".
    std::vector<std::string> partes;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos)
            j = p.size();
        std::string s = p.substr(i, j - i);
        if (s == "..") {
            if (!partes.empty())
                partes.pop_back();
        } else if (!s.empty() && s != ".") {
            partes.push_back(s);
        }
        i = j + 1;
    }
    std::string r;
    for (auto& s : partes)
        r += "/" + s;
    return r.empty() ? "/" : r;
}

// A path without a slash gives an empty folder, which relpath refuses, so main then hands over to
// the script. "/a" gives "/".
std::string dirname_(const std::string& p)
{
    size_t j = p.rfind('/');
    if (j == std::string::npos)
        return "";
    std::string d = p.substr(0, j);
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return d.empty() ? "/" : d;
}

// os.path.relpath for two absolute paths.
std::optional<std::string> relpath(const std::string& alvo, const std::string& base)
{
    // A relative path would depend on the current folder, so both must be absolute; otherwise
    // there is no answer.
    if (alvo.empty() || base.empty() || alvo[0] != '/' || base[0] != '/')
        return std::nullopt;
    auto partes = [](const std::string& p) {
        std::vector<std::string> v;
        size_t i = 1;
        while (i < p.size()) {
            size_t j = p.find('/', i);
            if (j == std::string::npos)
                j = p.size();
            v.push_back(p.substr(i, j - i));
            i = j + 1;
        }
        return v;
    };
    auto a = partes(normpath(alvo)), b = partes(normpath(base));
    // n counts the leading parts both paths share. Each part left in the base becomes a "..", then
    // the rest of the target follows: from "/s/build/moc" to "/s/app/x.h" one part is shared,
    // which gives "../../app/x.h".
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    std::string r;
    for (size_t k = n; k < b.size(); ++k)
        r += r.empty() ? ".." : "/..";
    for (size_t k = n; k < a.size(); ++k)
        r += (r.empty() ? "" : "/") + a[k];
    return r.empty() ? "." : r;
}

// A JSON string as Python's json.dumps writes it (ensure_ascii).
bool jsonString(const std::string& s, std::string& out)
{
    static const char* hex = "0123456789abcdef";
    auto u = [&](unsigned v) {
        out += "\\u";
        for (int k = 12; k >= 0; k -= 4)
            out += hex[(v >> k) & 0xF];
    };
    // Appends to out instead of replacing it, since main builds the key piece by piece. When false
    // is returned, out may hold half a string and must not be used.
    out += '"';
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20)
                    u(c);
                else
                    out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The high bits of the first byte give the length of the sequence: 110 means two bytes,
        // 1110 three, 11110 four. A continuation byte in this place gives 0 and is refused.
        int n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;  // not UTF-8: Python would have read it otherwise
        unsigned v = c & (0x7F >> n);
        for (int k = 1; k < n; ++k) {
            unsigned char d = s[i + k];
            if ((d >> 6) != 2)
                return false;
            v = (v << 6) | (d & 0x3F);
        }
        // Code points beyond four hex digits are written as a surrogate pair. U+1F600 leaves
        // 0xF600, whose upper bits give D83D and whose lower ten bits give DE00.
        if (v >= 0x10000) {
            v -= 0x10000;
            u(0xD800 + (v >> 10));
            u(0xDC00 + (v & 0x3FF));
        } else {
            u(v);
        }
        i += n;
    }
    out += '"';
    return true;
}

// Appends the code point as one to four bytes, the reverse of the decoding in jsonString: 0xE9
// becomes C3 A9.
void utf8(unsigned v, std::string& out)
{
    if (v < 0x80) {
        out += static_cast<char>(v);
    } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        out += static_cast<char>(0xE0 | (v >> 12));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (v >> 18));
        out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
}

// A reader of the entries the script writes: an object of "files" (pairs of
// strings), "output" and "dep" (strings). Anything else fails the read.
struct Leitor {
    // Only a reference is held, so the text must outlive the reader. All methods move the one
    // position i and do not put it back after a failed read, so a caller gives up on the first
    // unexpected failure.
    const std::string& t;
    size_t i = 0;
    void espacos()
    {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\n' || t[i] == '\t' || t[i] == '\r'))
            ++i;
    }
    // When the character is another one, only white space has been passed. That makes it usable as
    // a probe for optional parts, such as a comma or the end of a list.
    bool ler(char c)
    {
        espacos();
        if (i < t.size() && t[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool hex4(unsigned& v)
    {
        if (i + 4 > t.size())
            return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = t[i++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v |= c - 'A' + 10;
            else
                return false;
        }
        return true;
    }
    // Reads a whole quoted string and undoes its escapes. Text that ends before the closing quote,
    // as in a truncated entry, fails.
    bool texto(std::string& out)
    {
        if (!ler('"'))
            return false;
        out.clear();
        while (i < t.size()) {
            char c = t[i++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= t.size())
                return false;
            char e = t[i++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                unsigned v;
                if (!hex4(v))
                    return false;
                if (v >= 0xD800 && v < 0xDC00) {
                    unsigned w;
                    if (i + 2 > t.size() || t[i] != '\\' || t[i + 1] != 'u')
                        return false;
                    i += 2;
                    if (!hex4(w) || w < 0xDC00 || w >= 0xE000)
                        return false;
                    v = 0x10000 + ((v - 0xD800) << 10) + (w - 0xDC00);
                }
                utf8(v, out);
                break;
            }
            default: return false;
            }
        }
        return false;
    }
};

// One kept answer: the paths moc read, each with the signature it had then, the text of moc's
// output and the text of its dependency file. Paths and dependency text may hold the folder
// placeholders, which main replaces.
struct Entrada {
    std::vector<std::pair<std::string, std::string>> arquivos;
    std::string saida, dep;
};

// The members may come in any order, but all three must be present and an unknown name fails the
// read. On failure e may be partly filled, so it is to be used only after true.
bool lerEntrada(const std::string& t, Entrada& e)
{
    Leitor l{t};
    if (!l.ler('{'))
        return false;
    bool arquivos = false, saida = false, dep = false;
    do {
        std::string nome;
        if (!l.texto(nome) || !l.ler(':'))
            return false;
        if (nome == "files") {
            if (!l.ler('['))
                return false;
            // Looks for the closing bracket first, so that an empty list is accepted; the loop
            // below needs at least one pair.
            if (!l.ler(']')) {
                do {
                    std::pair<std::string, std::string> par;
                    if (!l.ler('[') || !l.texto(par.first) || !l.ler(',') || !l.texto(par.second) || !l.ler(']'))
                        return false;
                    e.arquivos.push_back(std::move(par));
                } while (l.ler(','));
                if (!l.ler(']'))
                    return false;
            }
            arquivos = true;
        } else if (nome == "output") {
            if (!l.texto(e.saida))
                return false;
            saida = true;
        } else if (nome == "dep") {
            if (!l.texto(e.dep))
                return false;
            dep = true;
        } else {
            return false;
        }
    } while (l.ler(','));
    return l.ler('}') && arquivos && saida && dep;
}

bool lerArquivo(const std::string& caminho, std::string& out)
{
    int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    struct stat st;
    // The size only reserves memory. Reading goes on until read() reports the end, so a wrong or
    // zero size does not cut the contents.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    // 0 is the end of the file and a negative value an error, in which case out may hold only a
    // part.
    return n == 0;
}

bool escreverAtomico(const std::string& caminho, const std::string& dados)
{
    // The temporary file lies in the folder of the target, because rename() works only within one
    // file system, and bears the process id so that processes running in parallel do not write
    // over each other. The rename then puts the whole file in place at once.
    const std::string tmp = caminho + "." + std::to_string(::getpid()) + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
    size_t feito = 0;
    while (feito < dados.size()) {
        ssize_t n = ::write(fd, dados.data() + feito, dados.size() - feito);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        feito += static_cast<size_t>(n);
    }
    // close() can still report a failed write, so it is checked before the old file is replaced.
    if (::close(fd) != 0 || ::rename(tmp.c_str(), caminho.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// SHA-256 (FIPS 180-4) in hexadecimal, as the script's hashlib gives it.
// Written here rather than taken from a library: loading one cost this
// program, started once per class header, more than all its reading.
std::string sha256(const std::string& dados)
{
    static const uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    // Mixes one block of 64 bytes into h. The blocks must be given in order, since each starts
    // from the state left by the one before.
    auto bloco = [&](const unsigned char* p) {
        uint32_t w[64];
        // The bytes are joined with the highest first, whatever the byte order of the machine.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8
                   | uint32_t(p[4 * i + 3]);
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        h[5] += f;
        h[6] += g;
        h[7] += hh;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(dados.data());
    const size_t n = dados.size();
    size_t feito = 0;
    for (; n - feito >= 64; feito += 64)
        bloco(p + feito);
    // The last bytes, the 0x80 mark and the length in bits: one block or two.
    unsigned char fim[128] = {};
    const size_t resto = n - feito;
    std::memcpy(fim, p + feito, resto);
    fim[resto] = 0x80;
    // The 0x80 mark and the eight length bytes need nine bytes after the rest. With 55 left over,
    // 55 + 9 = 64 fits in one block; with 56 a second one is needed.
    const size_t tamanho = resto < 56 ? 64 : 128;
    const uint64_t bits = uint64_t(n) * 8;
    // The length goes into the last eight bytes, lowest byte at the very end; the bytes between it
    // and the mark stay zero.
    for (int i = 0; i < 8; ++i)
        fim[tamanho - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (size_t i = 0; i < tamanho; i += 64)
        bloco(fim + i);
    static const char* hex = "0123456789abcdef";
    std::string r;
    r.reserve(64);
    for (uint32_t v : h)
        for (int i = 28; i >= 0; i -= 4)
            r += hex[(v >> i) & 0xF];
    return r;
}

// What says a file moc read is unchanged (as the script's signature()).
std::optional<std::string> assinatura(const std::string& caminho)
{
    struct stat st;
    if (::stat(caminho.c_str(), &st) != 0)
        return std::nullopt;
    // Files in the system folders are told apart by size and modification time, which spares
    // reading them. The others are hashed by content, so a fresh checkout with new times still
    // matches.
    if (comeca(caminho, "/usr/") || comeca(caminho, "/lib/") || comeca(caminho, "/opt/"))
        return std::to_string(st.st_size) + ":"
               + std::to_string(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec);
    std::string conteudo;
    if (!lerArquivo(caminho, conteudo))
        return std::nullopt;
    return sha256(conteudo);
}

// The first variable that is set and not empty decides. An empty result means no cache, and main
// then hands the command to the script.
std::string pastaCache()
{
    if (const char* d = std::getenv("KELMARIS_MOC_CACHE"); d && *d) {
        std::string s = d;
        std::string m = s;
        for (auto& c : m)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The lower-case copy serves only to recognise "off" in any case; the folder is returned
        // as it was written.
        return m == "off" ? std::string() : s;
    }
    if (const char* c = std::getenv("CCACHE_DIR"); c && *c)
        return std::string(c) + "/kelmaris-moc";
    std::string base;
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.cache";
    else
        return {};
    return base + "/kelmaris-moc";
}

} // namespace

int main(int argc, char** argv)
{
    Config c;
    std::vector<std::string> todos(argv + 1, argv + argc);
    std::vector<std::string> args;
    // Options of this program are looked for only when the first argument starts with "--". A moc
    // command that itself starts with such an option must therefore come after these options and
    // the "--" separator.
    if (!todos.empty() && comeca(todos[0], "--") && todos[0] != "--") {
        size_t k = 0;
        // Options come in pairs of name and value, hence the step of two. A name without a value
        // or an unknown name ends with status 2.
        for (; k < todos.size() && todos[k] != "--"; k += 2) {
            if (k + 1 >= todos.size())
                return 2;
            const std::string& o = todos[k];
            const std::string& v = todos[k + 1];
            if (o == "--source")
                c.source = v;
            else if (o == "--build")
                c.build = v;
            else if (o == "--moc")
                c.moc = v;
            else if (o == "--python")
                c.python = v;
            else if (o == "--script")
                c.script = v;
            else if (o == "--prelude")
                c.prelude = v;
            else
                return 2;
        }
        if (k < todos.size())
            args.assign(todos.begin() + static_cast<long>(k) + 1, todos.end());
    } else {
        args = todos;
    }
    if (c.moc.empty())
        return 2;

    // The command line as the script reads it.
    std::string saida, cabecalho;
    bool querDep = false;
    for (size_t i = 0; i < args.size();) {
        const std::string& a = args[i];
        // When -o is given more than once, the last one counts. The value itself is passed over
        // further down with the other options that take one.
        if (a == "-o" && i + 1 < args.size())
            saida = args[i + 1];
        else if (a == "--output-dep-file")
            querDep = true;
        else if (a == "--dep-file-path" || a == "--dep-file-rule-name" || a == "--output-json" || a == "--collect-json"
                 || comeca(a, "@"))
            entregarAoScript(c, args);
        // Options whose value is the next argument. Both are skipped, otherwise the folder in "-I
        // /inc" would be taken for the header; the joined form "-I/inc" is a single argument and
        // starts with "-".
        static const char* comValor[] = {"-o", "-I", "-F", "-D", "-U", "-M", "-p", "-f", "-b", "--include",
                                         "--compiler-flavor", "--dep-file-path", "--dep-file-rule-name"};
        bool valor = false;
        for (const char* v : comValor)
            if (a == v)
                valor = true;
        if (valor) {
            i += 2;
            continue;
        }
        if (!comeca(a, "-"))
            cabecalho = a;
        ++i;
    }
    // Without an output file, a header or a cache folder there is nothing to look up.
    const std::string raiz = pastaCache();
    if (saida.empty() || cabecalho.empty() || raiz.empty())
        entregarAoScript(c, args);

    // Folders written as placeholders (the script's Folders).
    std::vector<std::pair<std::string, std::string>> pares = {{realpath_(c.build), "@BUILD@"},
                                                              {realpath_(c.source), "@SOURCE@"}};
    // Adds the folders as they were written when that differs from their real path, so that both
    // spellings turn into the same placeholder.
    for (const auto& [p, t] : std::vector<std::pair<std::string, std::string>>{{c.build, "@BUILD@"},
                                                                               {c.source, "@SOURCE@"}}) {
        bool ja = false;
        for (const auto& q : pares)
            if (q.first == p)
                ja = true;
        if (!ja)
            pares.emplace_back(p, t);
    }
    // The order of the pairs matters: with the build folder inside the source folder, replacing
    // the source first would turn "/s/build/x" into "@SOURCE@/build/x" instead of "@BUILD@/x".
    auto esconder = [&](std::string t) {
        for (const auto& [p, tok] : pares)
            t = substituir(t, p, tok);
        return t;
    };
    auto mostrar = [&](std::string t) {
        // The first two pairs hold the real paths and cover both placeholders; the others repeat
        // the same placeholders.
        for (size_t k = 0; k < 2; ++k)
            t = substituir(t, pares[k].second, pares[k].first);
        return t;
    };

    // Size and modification time of moc are part of the key, so a replaced moc does not get the
    // answers of the former one.
    struct stat stMoc;
    if (::stat(c.moc.c_str(), &stMoc) != 0)
        entregarAoScript(c, args);
    // The generated code normally includes the header by its path from the output's folder, so
    // that path belongs in the key.
    const auto rel = relpath(cabecalho, dirname_(saida));
    if (!rel)
        entregarAoScript(c, args);
    // The key is a JSON list: real path of moc, its size, its time, the arguments and the relative
    // header path. The text is hashed, so even the blanks after the commas must match what the
    // script writes.
    std::string chave = "[";
    bool ok = jsonString(realpath_(c.moc), chave);
    chave += ", " + std::to_string(stMoc.st_size) + ", "
             + std::to_string(static_cast<long long>(stMoc.st_mtim.tv_sec) * 1000000000LL + stMoc.st_mtim.tv_nsec)
             + ", [";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            chave += ", ";
        // The output path becomes a fixed mark, so the key does not hold its name. After a failed
        // conversion the key stays incomplete, and ok sends the command to the script below.
        ok = ok && jsonString(args[i] == saida ? std::string("@OUT@") : esconder(args[i]), chave);
    }
    chave += "], ";
    ok = ok && jsonString(*rel, chave);
    chave += "]";
    const std::string hash = sha256(chave);
    if (!ok || hash.size() != 64)
        entregarAoScript(c, args);

    // The entries are spread over subfolders named by the first two digits of the hash.
    const std::string pasta = raiz + "/" + hash.substr(0, 2);
    // The answers of this key, the one used last first (a hit touches its
    // file): an older one differs in some file moc read.
    std::vector<std::pair<long long, std::string>> candidatos;
    // A folder that cannot be opened leaves the list empty, which ends as a miss.
    if (DIR* d = ::opendir(pasta.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            // Other characters may stand between the hash and ".json", so one key can have several
            // answers.
            if (comeca(n, hash) && termina(n, ".json")) {
                struct stat st;
                const std::string caminho = pasta + "/" + n;
                // An entry whose time cannot be read gets 0 and is tried last.
                const long long quando = ::stat(caminho.c_str(), &st) == 0
                                             ? static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL
                                                   + st.st_mtim.tv_nsec
                                             : 0;
                candidatos.emplace_back(quando, caminho);
            }
        }
        ::closedir(d);
    }
    std::sort(candidatos.begin(), candidatos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Each file's signature once, whatever number of answers name it.
    std::map<std::string, std::optional<std::string>> assinaturas;
    for (const auto& [quando, caminho] : candidatos) {
        std::string texto;
        Entrada e;
        // A damaged or vanished entry is passed over, and the next one is tried.
        if (!lerArquivo(caminho, texto) || !lerEntrada(texto, e))
            continue;
        bool igual = true;
        for (const auto& [p, s] : e.arquivos) {
            const std::string arquivo = mostrar(p);
            auto it = assinaturas.find(arquivo);
            // A failed signature is kept too, so a missing file is not looked for again with each
            // answer.
            if (it == assinaturas.end())
                it = assinaturas.emplace(arquivo, assinatura(arquivo)).first;
            const auto& a = it->second;
            // A file that is gone counts as changed, and one difference rules out the whole
            // answer.
            if (!a || *a != s) {
                igual = false;
                break;
            }
        }
        if (!igual)
            continue;
        // The output is written as kept, while the dependency text first gets the folders of this
        // build. If either write fails, the loop ends and the script does the whole job, replacing
        // what was already written.
        if (!escreverAtomico(saida, e.saida))
            break;
        if (querDep && !escreverAtomico(saida + ".d", mostrar(e.dep)))
            break;
        ::utime(caminho.c_str(), nullptr);
        return 0;
    }
    // Reached when no answer matched or the matching one could not be written.
    entregarAoScript(c, args);
}
