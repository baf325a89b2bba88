// symbol_table.cpp: the SymbolTable list of interned names, in order of first interning; the
// lookups answer from the name index beside it (name_index.h), so that none walks the list.
// The entries' own copies of the names lie one after another in a growing buffer of chunks.
// Process-wide state; emptied by reset_grammar() through free_symbol_table().
#include "engine/model/symbol_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/model/name_index.h"
#include "engine/model/storage.h"

SymbolEntry *SymbolTable = nullptr;
SymbolEntry *symbol_last = nullptr;

// ==== the names' buffer ====

// The names' bytes, each NUL-terminated, packed in chunks from model_alloc that are filled in
// order and never moved, so that an entry's name stays where it is until the table is emptied:
// no block and no rounding per name. The first chunk takes a sixteenth of the text's bytes
// (expect_symbol_bytes), later ones twice the one before, up to 1 MiB.
struct NameChunk {
    NameChunk *older;   // the chunk made before this one; null for the first
    std::size_t bytes;  // room for names after this head
};
static NameChunk *name_chunk = nullptr;       // the newest chunk; null when there is none
static char *name_cut = nullptr;              // its first byte not yet taken
static char *name_end = nullptr;              // its end
static std::size_t expected_name_bytes = 0;   // room asked for the first chunk

constexpr std::size_t SMALLEST_NAME_CHUNK = 4096;
constexpr std::size_t LARGEST_DOUBLED_CHUNK = std::size_t(1) << 20;

// The names with their NULs take at most the text's bytes and one more, and 2 to 55 % of them
// in the benchmark families (35 % for 10^6 small rules): a sixteenth first, as more costs a few
// chunks and no copy, where room left untouched would, in a heap of huge pages (qel-cli's
// stretch), leave a partly used one behind (wide at 20000 rules, room for all 5 MB of its text
// against 121 KB of names: 2 to 4 MB more at the peak; shared 1.9 MB).
void expect_symbol_bytes(std::size_t bytes)
{
    std::size_t empty_word = std::strlen(EMPTY_SYMBOL) + 1;  // interned by the analysis
    expected_name_bytes = bytes / 16 + 1 + empty_word;
}

// Room for `bytes` more in the newest chunk, a new one made if need be; null without storage.
static char *take_name_bytes(std::size_t bytes)
{
    if (static_cast<std::size_t>(name_end - name_cut) < bytes) {
        std::size_t room = name_chunk ? std::min(2 * name_chunk->bytes, LARGEST_DOUBLED_CHUNK)
                                      : expected_name_bytes;
        room = std::max({room, bytes, SMALLEST_NAME_CHUNK});
        if (room > static_cast<std::size_t>(-1) - sizeof(NameChunk))
            return nullptr;
        auto *chunk = static_cast<NameChunk *>(model_alloc(sizeof(NameChunk) + room));
        if (!chunk)
            return nullptr;
        *chunk = NameChunk{name_chunk, room};
        name_chunk = chunk;
        name_cut = reinterpret_cast<char *>(chunk + 1);
        name_end = name_cut + room;
    }
    char *at = name_cut;
    name_cut += bytes;
    return at;
}

static void free_name_chunks()
{
    while (name_chunk) {
        NameChunk *older = name_chunk->older;
        model_free(name_chunk);
        name_chunk = older;
    }
    name_cut = name_end = nullptr;
    expected_name_bytes = 0;
}

// ==== the table ====

int32_t intern_symbol(const char *name)
{
    return intern_symbol_of_length(name, std::strlen(name));
}

int32_t intern_symbol_of_length(const char *name, std::size_t length, bool *added)
{
    if (added)
        *added = false;
    uint64_t hash = name_hash(name, length);
    if (int32_t known = find_name(name, length, hash); known >= 0)
        return known;
    if (!make_name_room() || length == static_cast<std::size_t>(-1))
        return -2;
    int32_t index = indexed_name_count();
    auto *entry = static_cast<SymbolEntry *>(model_alloc(sizeof(SymbolEntry)));
    if (!entry)
        return -2;
    entry->name = take_name_bytes(length + 1);
    if (!entry->name) {
        model_free(entry);
        return -2;
    }
    std::memcpy(entry->name, name, length + 1);
    entry->next = nullptr;
    if (!add_name(entry->name, length, hash)) {  // the table stays as it was
        name_cut = entry->name;  // the bytes just taken, the newest chunk's last
        model_free(entry);
        return -2;
    }
    (symbol_last ? symbol_last->next : SymbolTable) = entry;
    symbol_last = entry;
    if (added)
        *added = true;
    return index;
}

int symbol_exists(const char *name)
{
    std::size_t length = std::strlen(name);
    return find_name(name, length, name_hash(name, length)) >= 0 ? 1 : 0;
}

int32_t symbol_count()
{
    return indexed_name_count();
}

void free_symbol_table()
{
    SymbolEntry *e = SymbolTable;
    while (e) {
        SymbolEntry *next = e->next;
        model_free(e);
        e = next;
    }
    SymbolTable = nullptr;
    symbol_last = nullptr;
    free_name_chunks();
    drop_name_index();
}
