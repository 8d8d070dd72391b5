// A portal reply listing 200 game accounts, read the way the web gate reads
// it: the whole document parsed, the Rows of the Reply scanned for their
// Alias, each alias's text taken into a buffer. Ours against libxml2 doing
// the same scan over its tree.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "BenchRatio.h"
#include "GcPortalXml.h"

namespace {

// Generates one reply text and has two parsers read it, each iteration starting from the raw
// bytes, so that parsing and walking are both timed. Both loops copy every alias into a local
// buffer and count it, and a count other than ROWS marks the run as failed, which keeps a parser
// from looking fast by missing rows. main sets up libxml2 around the runs and prints the ratio at
// the end.
constexpr int ROWS = 200;

// Built on the first call and kept; both benchmarks fetch it before their loops, so building it is
// not timed.
const std::string& Reply() {
    static const std::string text = [] {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Reply>\n";
        char row[512];
        for (int i = 0; i < ROWS; ++i) {
            // A row takes less than 200 bytes of the 512. The alias holds an entity, so both
            // parsers have to decode text: row 0 reads "Account 0 & Co". The remainders keep
            // month, day and minute in range.
            std::snprintf(row, sizeof(row),
                          "\t<Row>\n\t\t<Id>%d</Id>\n\t\t<Alias>Account %d &amp; Co</Alias>\n"
                          "\t\t<GameCode>ov1</GameCode>\n\t\t<Created>2026-%02d-%02dT10:%02d:00Z</Created>\n"
                          "\t\t<Status region=\"eu\" state=\"active\">1</Status>\n\t</Row>\n",
                          1000 + i, i, 1 + i % 12, 1 + i % 28, i % 60);
            xml += row;
        }
        return xml + "</Reply>\n";
    }();
    return text;
}

void GameAccountsOv(benchmark::State& state) {
    const std::string& xml = Reply();
    char alias[256];
    for (auto _ : state) {
        GcXmlDoc doc;
        // The root's name is matched without regard to case, as xmlStrcasecmp does on the other
        // side; Row and Alias are matched exactly on both.
        if (!doc.Parse(xml.data(), (u32)xml.size()) || !doc.NameIsI(doc.Root(), "Reply")) {
            state.SkipWithError("not read");
            return;
        }
        int found = 0;
        for (u32 row = doc.FirstChild(doc.Root()); row != GC_XML_NONE; row = doc.NextSibling(row)) {
            if (!doc.NameIs(row, "Row"))
                continue;
            for (u32 el = doc.FirstChild(row); el != GC_XML_NONE; el = doc.NextSibling(el)) {
                // An alias counts only if its text could be taken into the buffer.
                if (doc.NameIs(el, "Alias") && doc.Text(el, alias, sizeof(alias)))
                    ++found;
            }
        }
        if (found != ROWS)
            state.SkipWithError("aliases missing");
        benchmark::DoNotOptimize(alias);
    }
}

void GameAccountsLibxml2(benchmark::State& state) {
    const std::string& xml = Reply();
    char alias[256];
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(xml.data(), (int)xml.size(), nullptr, nullptr, XML_PARSE_NONET);
        xmlNodePtr root = doc ? xmlDocGetRootElement(doc) : nullptr;
        if (!root || xmlStrcasecmp(root->name, BAD_CAST "Reply")) {
            state.SkipWithError("not read");
            return;
        }
        int found = 0;
        for (xmlNodePtr row = root->children; row; row = row->next) {
            // libxml2 keeps the line breaks and tabs between elements as text nodes, so the type
            // is tested before the name.
            if (row->type != XML_ELEMENT_NODE || xmlStrcmp(row->name, BAD_CAST "Row"))
                continue;
            for (xmlNodePtr el = row->children; el; el = el->next) {
                if (el->type != XML_ELEMENT_NODE || xmlStrcmp(el->name, BAD_CAST "Alias"))
                    continue;
                // The text of an element that holds nothing but text.
                const xmlNodePtr text = el->children;
                // Text split over several nodes is not counted, and the check on found would then
                // report it.
                if (text && !text->next && text->type == XML_TEXT_NODE) {
                    const size_t bytes = std::strlen((const char*)text->content);
                    // Leaves room for the terminator, which the copy includes: 255 bytes fit, 256
                    // do not.
                    if (bytes < sizeof(alias)) {
                        std::memcpy(alias, text->content, bytes + 1);
                        ++found;
                    }
                }
            }
        }
        // The tree owns the nodes and their text, so it is freed only after the last copy. Freeing
        // is part of the timed work.
        xmlFreeDoc(doc);
        if (found != ROWS)
            state.SkipWithError("aliases missing");
        benchmark::DoNotOptimize(alias);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Parser setup happens once, ahead of the timed loops; the matching cleanup comes after the
    // last document is gone.
    xmlInitParser();
    benchmark::RegisterBenchmark("GameAccounts200/Ov", GameAccountsOv)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("GameAccounts200/Libxml2", GameAccountsLibxml2)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter({"Libxml2"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    xmlCleanupParser();
    return 0;
}
