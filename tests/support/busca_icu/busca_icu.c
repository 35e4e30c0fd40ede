/* The database engine finds the ICU library it needs by trying, one name
 * after another, every version its list knows (about 940 names each time an
 * embedded engine starts, the installed one near the end of its list). Each
 * name the dynamic linker cannot find maps and unmaps the linker's cache and
 * probes the default folders, and on this virtual machine every unmapping
 * flushes the address space on each processor the process ran on: about 1.2
 * processor seconds for each test process that opens an embedded database.
 *
 * Loaded as an audit library (LD_AUDIT, set by ctest for the test processes,
 * their children and the test server), this answers "not found" at once for
 * an ICU library name that no folder of the linker holds, once the program
 * has started. Every other name, and every name the program itself needs to
 * start, is searched as usual. KELMARIS_TEST_QUICK_ICU_SEARCH=0 turns it off. */
#define _GNU_SOURCE
#include <glob.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { MaxFolders = 64, MaxPath = 4096 };

static char* folders[MaxFolders];
static int folderCount = -1; /* -1: not read yet */
static int started = 0;

static void addFolder(const char* folder, size_t length)
{
    if (length == 0 || length >= MaxPath || folderCount >= MaxFolders)
        return;
    for (int i = 0; i < folderCount; ++i)
        if (strlen(folders[i]) == length && strncmp(folders[i], folder, length) == 0)
            return;
    folders[folderCount] = strndup(folder, length);
    if (folders[folderCount])
        ++folderCount;
}

/* The folders of a linker configuration file, following its includes. */
static void readConfiguration(const char* file, int depth)
{
    FILE* f = depth < 4 ? fopen(file, "re") : NULL;
    if (!f)
        return;
    char line[MaxPath];
    while (fgets(line, sizeof line, f)) {
        char* text = line + strspn(line, " \t");
        text[strcspn(text, "#\r\n")] = '\0';
        size_t length = strlen(text);
        while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t'))
            text[--length] = '\0';
        if (length == 0)
            continue;
        if (strncmp(text, "include", 7) == 0 && (text[7] == ' ' || text[7] == '\t')) {
            glob_t found;
            if (glob(text + 8 + strspn(text + 8, " \t"), 0, NULL, &found) == 0)
                for (size_t i = 0; i < found.gl_pathc; ++i)
                    readConfiguration(found.gl_pathv[i], depth + 1);
            globfree(&found);
        } else if (text[0] == '/') {
            addFolder(text, length);
        }
    }
    fclose(f);
}

static void readFolders(void)
{
    folderCount = 0;
    const char* path = getenv("LD_LIBRARY_PATH");
    while (path && *path) {
        size_t length = strcspn(path, ":;");
        addFolder(path, length);
        path += length + (path[length] != '\0');
    }
    readConfiguration("/etc/ld.so.conf", 0);
    static const char* const defaults[] = {"/lib", "/usr/lib", "/lib64", "/usr/lib64"};
    for (size_t i = 0; i < sizeof defaults / sizeof defaults[0]; ++i)
        addFolder(defaults[i], strlen(defaults[i]));
}

static int present(const char* name)
{
    if (folderCount < 0)
        readFolders();
    char file[MaxPath];
    for (int i = 0; i < folderCount; ++i) {
        if (snprintf(file, sizeof file, "%s/%s", folders[i], name) < (int)sizeof file && access(file, F_OK) == 0)
            return 1;
    }
    return 0;
}

static int enabled(void)
{
    const char* v = getenv("KELMARIS_TEST_QUICK_ICU_SEARCH");
    return !(v && strcmp(v, "0") == 0);
}

unsigned int la_version(unsigned int version)
{
    return version < LAV_CURRENT ? version : LAV_CURRENT;
}

/* Called once the program's own libraries are loaded, before it runs. */
void la_preinit(uintptr_t* cookie)
{
    (void)cookie;
    started = 1;
}

char* la_objsearch(const char* name, uintptr_t* cookie, unsigned int flag)
{
    (void)cookie;
    /* The linker holds its lock while it searches: one call at a time. */
    if (started && flag == LA_SER_ORIG && strncmp(name, "libicu", 6) == 0 && !strchr(name, '/') && enabled()
        && !present(name))
        return NULL;
    return (char*)name;
}
