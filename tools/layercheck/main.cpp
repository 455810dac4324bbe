// layercheck: fails when the sources break the library layers.
//   layercheck LAYERS ARCHITECTURE
// LAYERS is written by the build (one line per target: name, kind, folder, direct link
// libraries, sources); ARCHITECTURE is docs/architecture.md. The rules:
// - a library includes headers of its own folder and of the libraries it links itself
//   (a library it reaches only through another is not enough); a program includes
//   headers of any library it reaches;
// - a library links no library whose headers it never includes (external libraries
//   known by their headers count too);
// - the files of a library include each other without a cycle;
// - the architecture table lists every library with its folder and the same project
//   libraries as the build, each depending only on libraries listed above it;
// - a library the architecture keeps apart from others ("    vx_a -/-> vx_b, vx_c")
//   reaches none of them, so a piece moved below both does not drift back up.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One "target" line of the layers file, with the files that CollectFiles adds to it.
struct Target {
    std::string name;
    // True for the kinds "library" and "object"; both must keep the library rules.
    bool library = false;
    bool listed = false;  // a library of its own folder, which the architecture table lists
    std::string folder;  // relative to the root; a library's headers live here
    // Direct links as the build names them, project targets and external libraries mixed.
    std::vector<std::string> links;
    std::vector<std::string> sources;  // relative to the root
    std::vector<std::string> files;    // what is checked: sources and the folder's headers
};

// One include line that ReadIncludes found. When resolved is empty, the checks look the text up
// among the external libraries instead.
struct Include {
    std::string file;  // the including file
    int line = 0;
    std::string text;      // as written
    std::string resolved;  // a project file relative to the root, or empty
};

// External libraries known by their headers: an include that starts with the header
// text needs a link library whose name matches the pattern.
struct External {
    std::string header;
    std::regex target;
};

// Built once, on the first call. ExternalOf hands out pointers into this list and
// CheckLibraryIncludes compares them by address, so every caller must see the same objects.
const std::vector<External>& Externals() {
    static const std::vector<External> list = [] {
        const auto ic = std::regex::icase;
        return std::vector<External>{
            {"sqlite3.h", std::regex("sqlcipher", ic)},
            {"sqlcipher/", std::regex("sqlcipher", ic)},
            {"openssl/", std::regex("openssl", ic)},
            {"pcre2.h", std::regex("pcre2", ic)},
            {"zlib.h", std::regex("zlib", ic)},
            {"lzma.h", std::regex("lzma", ic)},
            {"nlohmann/", std::regex("nlohmann", ic)},
            {"pugixml.hpp", std::regex("pugixml", ic)},
            {"curl/", std::regex("curl", ic)},
            {"qrencode.h", std::regex("qrencode", ic)},
            {"ibase.h", std::regex("fbclient|firebird", ic)},
            {"gtest/", std::regex("gtest", ic)},
            {"gmock/", std::regex("gmock", ic)},
            {"benchmark/", std::regex("benchmark", ic)},
            {"httplib.h", std::regex("httplib", ic)},
        };
    }();
    return list;
}

// Compares prefixes, so "openssl/evp.h" finds the entry "openssl/". The result is null for a
// header that no entry covers, such as <vector>, and the checks then pass over it.
const External* ExternalOf(const std::string& header) {
    for (const External& e : Externals())
        if (header.compare(0, e.header.size(), e.header) == 0) return &e;
    return nullptr;
}

// Drops empty pieces: "a;;b" gives a and b, and an empty string gives an empty list.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep))
        if (!cur.empty()) out.push_back(cur);
    return out;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // A blank string has to leave here, since substr would throw on npos.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool IsSourceName(const fs::path& p) {
    static const std::set<std::string> exts{".h", ".hpp", ".cpp", ".cc", ".def", ".inc"};
    return exts.count(p.extension().string()) > 0;
}

// "foundation/logger.h" gives "foundation", and a file directly under the root gives an empty
// string. The result is used as the key into libraryOfFolder_, so folders there must be written
// the same way.
std::string Parent(const std::string& rel) { return fs::path(rel).parent_path().generic_string(); }

// Gathers every failure instead of stopping at the first. Load has to succeed before the checks
// run, because they work on the targets and the two lookup maps it fills; Report comes last.
class Checker {
public:
    // Reads all the lines first and only then builds the lookups, so the order of root and target
    // lines does not matter. Lines of another kind, or with too few cells, are passed over. On
    // false, the reason is already among the errors.
    bool Load(const std::string& layersFile) {
        std::ifstream in(layersFile);
        if (!in) return Fail("cannot read " + layersFile);
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> f;
            std::string cell;
            std::istringstream cells(line);
            while (std::getline(cells, cell, '\t')) f.push_back(cell);
            if (f.empty()) continue;
            if (f[0] == "root" && f.size() >= 2) {
                // A relative root counts from the folder of the layers file, not from the current
                // directory.
                root_ = fs::path(f[1]).is_absolute() ? fs::path(f[1]) : fs::path(layersFile).parent_path() / f[1];
            } else if (f[0] == "target" && f.size() >= 4) {
                // The link and source cells may be absent, as getline yields no cell after a final
                // tab. Resizing makes f[4] and f[5] exist, empty if need be.
                f.resize(6);
                Target t;
                t.name = f[1];
                t.library = f[2] == "library" || f[2] == "object";
                // An "object" target obeys the include rules but may be missing from the
                // architecture table.
                t.listed = f[2] == "library";
                t.folder = fs::path(f[3]).lexically_normal().generic_string();
                // Parent gives an empty string for files in the root, so "." would match none of
                // them.
                if (t.folder == ".") t.folder.clear();
                t.links = Split(f[4], ';');
                t.sources = Split(f[5], ';');
                targets_.push_back(t);
            }
        }
        if (root_.empty()) return Fail(layersFile + " names no root");
        // Positions stay right because no target is added after this. Of two targets with one
        // name, the later wins.
        for (std::size_t i = 0; i < targets_.size(); ++i) byName_[targets_[i].name] = i;
        for (const Target& t : targets_)
            if (t.library) libraryOfFolder_[t.folder] = t.name;
        // Runs after the loop above has finished, since CollectFiles asks libraryOfFolder_ which
        // folders belong to libraries.
        for (Target& t : targets_) CollectFiles(t);
        return true;
    }

    void CheckTargets() {
        for (const Target& t : targets_) {
            std::vector<Include> includes;
            for (const std::string& f : t.files) ReadIncludes(f, includes);
            if (t.library) {
                CheckLibraryIncludes(t, includes);
                CheckLibraryCycles(t, includes);
            } else {
                CheckProgramIncludes(t, includes);
            }
        }
    }

    // Goes through the table from top to bottom and compares each row with the build, then looks
    // for listed libraries that had no row. Row numbers grow on the way, so a dependency without a
    // number yet must stand further down or be absent.
    void CheckTable(const std::string& docFile) {
        std::ifstream in(docFile);
        if (!in) {
            Fail("cannot read " + docFile);
            return;
        }
        std::map<std::string, std::size_t> row;  // library -> row number
        std::string line;
        const std::regex ticked("`([^`]+)`");
        while (std::getline(in, line)) {
            // Only lines whose first cell opens with a backtick are rows, which leaves out the
            // heading and the separator line.
            if (line.rfind("| `", 0) != 0) continue;
            std::vector<std::string> cols;
            std::string cell;
            // Without its leading bar, "| `vx_b` | `b/` | text | `vx_a` |" splits into four cells
            // with the name first; otherwise an empty cell would come before it.
            std::istringstream cells(line.substr(1));
            while (std::getline(cells, cell, '|')) cols.push_back(Trim(cell));
            if (cols.size() < 4) continue;
            std::smatch m;
            if (!std::regex_search(cols[0], m, ticked)) continue;
            // Copied now, because the search for the folder below reuses m.
            const std::string name = m[1];
            std::string folder = std::regex_search(cols[1], m, ticked) ? std::string(m[1]) : std::string();
            while (!folder.empty() && folder.back() == '/') folder.pop_back();
            // Taken from the last column. Ticked names that do not start with "vx_", such as
            // external libraries, are not compared.
            std::set<std::string> deps;
            for (std::sregex_iterator it(cols.back().begin(), cols.back().end(), ticked), end; it != end; ++it)
                if ((*it)[1].str().rfind("vx_", 0) == 0) deps.insert((*it)[1].str());
            const std::size_t index = row.size();
            // Recorded before the row is checked, so that rows further down can find it.
            row[name] = index;
            const auto found = byName_.find(name);
            if (found == byName_.end() || !targets_[found->second].library) {
                Fail(docFile + ": the table lists " + name + ", which the build does not make");
                continue;
            }
            const Target& t = targets_[found->second];
            if (folder != t.folder)
                Fail(docFile + ": the table puts " + name + " in " + folder + "/, the build in " + t.folder + "/");
            const std::set<std::string> built = ProjectLinks(t);
            for (const std::string& d : built)
                if (!deps.count(d)) Fail(docFile + ": the table does not list " + d + " as a dependency of " + name);
            // A dependency must have a smaller row number: for vx_b in row 1, vx_a in row 0
            // passes, while vx_b itself fails as 1 >= 1. The count comes before row[d], because
            // the subscript would insert a missing name with number 0 and make it look listed.
            for (const std::string& d : deps) {
                if (!built.count(d)) Fail(docFile + ": the table lists " + d + " as a dependency of " + name +
                                          ", but " + name + " does not link it");
                else if (!row.count(d) || row[d] >= index)
                    Fail(docFile + ": " + name + " depends on " + d + ", which the table lists below it");
            }
        }
        for (const Target& t : targets_)
            if (t.listed && !row.count(t.name))
                Fail(docFile + ": the table does not list the library " + t.name);
    }

    void CheckKeptApart(const std::string& docFile) {
        std::ifstream in(docFile);
        // No failure is added here, since main runs CheckTable on the same file first and that
        // reports it.
        if (!in) return;
        // The whole line has to match, beginning with at least one blank, so the same arrow inside
        // running text is not taken for a rule.
        const std::regex apart(R"(^\s+(vx_\w+) -/-> (.+)$)");
        const std::regex name(R"(vx_\w+)");
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_match(line, m, apart)) continue;
            const Target* from = LibraryNamed(m[1]);
            if (!from) {
                Fail(docFile + ": keeps apart " + m[1].str() + ", which the build does not make");
                continue;
            }
            // Counts indirect links too: if vx_a links vx_b and vx_b links vx_c, the rule "vx_a
            // -/-> vx_c" is broken.
            const std::set<std::string> reach = Reach(*from);
            // A named copy, because the regex iterators point into the string for the whole loop.
            const std::string rest = m[2];
            for (std::sregex_iterator it(rest.begin(), rest.end(), name), end; it != end; ++it) {
                const std::string other = it->str();
                if (!LibraryNamed(other)) Fail(docFile + ": keeps apart " + other + ", which the build does not make");
                else if (reach.count(other))
                    Fail(docFile + ": " + from->name + " reaches " + other + ", which the architecture keeps apart");
            }
        }
    }

    // The result is the exit code: 0 without errors, 1 with at least one.
    int Report() const {
        for (const std::string& e : errors_) std::fprintf(stderr, "layers: %s\n", e.c_str());
        if (errors_.empty()) std::printf("layers: %zu targets checked\n", targets_.size());
        return errors_.empty() ? 0 : 1;
    }

private:
    // Returns false in every case, so Load can record a message and give up in one statement.
    bool Fail(const std::string& message) {
        errors_.push_back(message);
        return false;
    }

    // A library gets its listed sources and each source or header lying directly in its folder;
    // subfolders are not searched. A program gets its sources and the headers beside them, except
    // in folders owned by a library. Another .cpp beside a program's sources counts only if the
    // target names it.
    void CollectFiles(Target& t) {
        std::set<std::string> files(t.sources.begin(), t.sources.end());
        std::set<std::string> folders;
        if (t.library) folders.insert(t.folder);
        else
            for (const std::string& s : t.sources)
                if (!libraryOfFolder_.count(Parent(s))) folders.insert(Parent(s));
        for (const std::string& folder : folders) {
            std::error_code ec;
            // With the error code, a folder that cannot be opened gives an empty loop instead of
            // an exception.
            for (const auto& e : fs::directory_iterator(root_ / folder, ec)) {
                if (!e.is_regular_file() || !IsSourceName(e.path())) continue;
                // What IsSourceName accepts besides .cpp and .cc counts as a header, so .def and
                // .inc files do too.
                const bool header = e.path().extension() != ".cpp" && e.path().extension() != ".cc";
                if (t.library || header) files.insert(fs::relative(e.path(), root_).generic_string());
            }
        }
        // The set leaves the files sorted and each one once, even when a source was both listed
        // and found in the folder.
        t.files.assign(files.begin(), files.end());
    }

    // Appends the include lines of one file to out. It reads text and evaluates no conditions, so
    // an include inside an #if block counts on all platforms.
    void ReadIncludes(const std::string& rel, std::vector<Include>& out) {
        std::ifstream in(root_ / rel);
        if (!in) {
            Fail("cannot read " + rel);
            return;
        }
        static const std::regex inc(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            std::smatch m;
            if (!std::regex_search(line, m, inc)) continue;
            Include i{rel, n, m[2], {}};
            std::error_code ec;
            // The root is tried first, for both kinds of brackets; only a quoted include is then
            // tried beside the including file. In loop/a.cpp, "loop/b.h" is found from the root,
            // while "b.h" would be found beside it, and both resolve to loop/b.h.
            if (fs::is_regular_file(root_ / i.text, ec)) {
                i.resolved = fs::path(i.text).lexically_normal().generic_string();
            } else if (m[1] == "\"") {
                const fs::path local = fs::path(Parent(rel)) / i.text;
                if (fs::is_regular_file(root_ / local, ec)) i.resolved = local.lexically_normal().generic_string();
                else Fail(Where(i) + "includes \"" + i.text + "\", which is no file of the project");
            }
            out.push_back(i);
        }
    }

    static std::string Where(const Include& i) { return i.file + ":" + std::to_string(i.line) + ": "; }

    // The library whose header a project file is; empty for other files.
    std::string OwnerOf(const std::string& rel) const {
        // Only the file's immediate folder counts: a header in a subfolder does not belong to the
        // library of the folder above.
        const auto it = libraryOfFolder_.find(Parent(rel));
        return it == libraryOfFolder_.end() ? std::string() : it->second;
    }

    // The pointer leads into targets_ and stays valid because that vector does not grow after
    // Load. Null means an unknown name or a program.
    const Target* LibraryNamed(const std::string& name) const {
        const auto it = byName_.find(name);
        return it != byName_.end() && targets_[it->second].library ? &targets_[it->second] : nullptr;
    }

    // Direct links only, without external libraries and programs, to be compared with the table's
    // dependency column.
    std::set<std::string> ProjectLinks(const Target& t) const {
        std::set<std::string> out;
        for (const std::string& l : t.links) {
            const auto it = byName_.find(l);
            if (it != byName_.end() && targets_[it->second].library) out.insert(l);
        }
        return out;
    }

    // Every library a target reaches through its links, with the external ones.
    std::set<std::string> Reach(const Target& t) const {
        std::set<std::string> seen;
        std::function<void(const Target&)> walk = [&](const Target& from) {
            for (const std::string& l : from.links) {
                // A name already seen is not walked again. This ends the recursion if links form a
                // circle, and visits a library shared by two branches once.
                if (!seen.insert(l).second) continue;
                const auto it = byName_.find(l);
                // An external library is in the result but has no links here to follow.
                if (it != byName_.end()) walk(targets_[it->second]);
            }
        };
        walk(t);
        return seen;
    }

    // The pattern may match anywhere in a name and ignores case, so "openssl" finds
    // "OpenSSL::Crypto".
    static bool AnyMatches(const std::set<std::string>& links, const std::regex& pattern) {
        return std::any_of(links.begin(), links.end(),
                           [&](const std::string& l) { return std::regex_search(l, pattern); });
    }

    // Checks both directions: first that each include is backed by a direct link, then that each
    // link is backed by an include. The first pass collects what the second one needs.
    void CheckLibraryIncludes(const Target& t, const std::vector<Include>& includes) {
        const std::set<std::string> direct(t.links.begin(), t.links.end());
        std::set<std::string> usedProject;
        std::set<const External*> usedExternal;
        for (const Include& i : includes) {
            if (!i.resolved.empty()) {
                const std::string owner = OwnerOf(i.resolved);
                if (owner.empty()) {
                    Fail(Where(i) + t.name + " includes " + i.resolved + ", which belongs to no library");
                } else if (owner != t.name) {
                    usedProject.insert(owner);
                    if (!direct.count(owner))
                        Fail(Where(i) + t.name + " includes " + i.resolved + " of " + owner +
                             " but does not link " + owner + " itself");
                }
            } else if (const External* e = ExternalOf(i.text)) {
                usedExternal.insert(e);
                if (!AnyMatches(direct, e->target))
                    Fail(Where(i) + t.name + " includes <" + i.text + "> but does not link its library itself");
            }
        }
        for (const std::string& l : t.links) {
            const auto it = byName_.find(l);
            if (it != byName_.end()) {
                if (targets_[it->second].library && !usedProject.count(l))
                    Fail(t.name + " links " + l + " but includes none of its headers");
                continue;
            }
            // One link may match several entries, and using any of them is enough: a sqlcipher
            // link is justified by sqlite3.h or by a header under "sqlcipher/". A link that
            // matches no entry is not judged.
            bool known = false, used = false;
            for (const External& e : Externals()) {
                if (!std::regex_search(l, e.target)) continue;
                known = true;
                used = used || usedExternal.count(&e);
            }
            if (known && !used) Fail(t.name + " links " + l + " but includes none of its headers");
        }
    }

    // Looser than the library check: indirect links suffice, project headers outside the libraries
    // are allowed, and unused links are not reported.
    void CheckProgramIncludes(const Target& t, const std::vector<Include>& includes) {
        const std::set<std::string> reach = Reach(t);
        for (const Include& i : includes) {
            if (!i.resolved.empty()) {
                const std::string owner = OwnerOf(i.resolved);
                if (!owner.empty() && !reach.count(owner))
                    Fail(Where(i) + t.name + " includes " + i.resolved + " of " + owner + " but does not link " +
                         owner);
            } else if (const External* e = ExternalOf(i.text)) {
                if (!AnyMatches(reach, e->target))
                    Fail(Where(i) + t.name + " includes <" + i.text + "> but does not link its library");
            }
        }
    }

    // Units are the files of one stem (logger.h and logger.cpp); a cycle among them is
    // a knot the library cannot be split along.
    void CheckLibraryCycles(const Target& t, const std::vector<Include>& includes) {
        auto unit = [](const std::string& rel) { return fs::path(rel).stem().string(); };
        // Unit to the units it includes, within this library only. A source including its own
        // header adds no edge, which would otherwise be a cycle of one.
        std::map<std::string, std::set<std::string>> edges;
        for (const Include& i : includes)
            if (!i.resolved.empty() && OwnerOf(i.resolved) == t.name && unit(i.resolved) != unit(i.file))
                edges[unit(i.file)].insert(unit(i.resolved));
        std::map<std::string, int> state;  // 1 on the path, 2 done
        std::vector<std::string> path;
        std::set<std::string> reported;
        // Depth-first walk. A neighbour in state 1 is still on the path, so the edge to it closes
        // a cycle, printed from that neighbour on: with a including b and b including a, the path
        // is a, b and the text "a -> b -> a".
        std::function<void(const std::string&)> visit = [&](const std::string& u) {
            state[u] = 1;
            path.push_back(u);
            // The subscript adds an empty entry for a unit that includes nothing. That is harmless
            // to the loops over edges, as inserting into a std::map keeps iterators and references
            // valid.
            for (const std::string& v : edges[u]) {
                if (state[v] == 1) {
                    auto from = std::find(path.begin(), path.end(), v);
                    std::string text;
                    for (auto p = from; p != path.end(); ++p) text += *p + " -> ";
                    // One message for each unit at which a cycle closes, however many edges lead
                    // back to it.
                    if (reported.insert(v).second)
                        Fail(t.name + ": its files include each other in a cycle: " + text + v);
                } else if (state[v] == 0) {
                    visit(v);
                }
            }
            path.pop_back();
            state[u] = 2;
        };
        for (const auto& [u, targets] : edges)
            if (state[u] == 0) visit(u);
    }

    fs::path root_;
    std::vector<Target> targets_;
    // Target name to its position in targets_, programs included; callers test the library flag
    // themselves.
    std::map<std::string, std::size_t> byName_;
    // Folder to library name; an empty key stands for the root folder.
    std::map<std::string, std::string> libraryOfFolder_;
    std::vector<std::string> errors_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: layercheck LAYERS ARCHITECTURE\n");
        return 2;
    }
    Checker c;
    // If Load fails, the checks are skipped and Report prints the reason. Exit code 2 is kept for
    // wrong usage, 1 for failures.
    if (c.Load(argv[1])) {
        c.CheckTargets();
        c.CheckTable(argv[2]);
        c.CheckKeptApart(argv[2]);
    }
    return c.Report();
}
