// The demo's English texts, read from the description the data set writes
// its string files from (Tools/DataSet/Texts.txt): a screen drawn or checked
// with them shows what a player of the demo reads, and a text the demo lacks
// is missing there too.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlTypes.h"
#include "TestFile.h"
#include "TestPaths.h"
#include "Tools/DataSet/DataSetTexts.h"

// Every described text by id, UTF-8 decoded as the writer decodes it.
inline std::map<u32, std::u16string> UiDemoTexts() {
    return DataSetParseTexts(TestReadFile(OvTestSourcePath("Tools/DataSet/Texts.txt")));
}

// The demo's texts of these ids, in their order; an id the demo does not
// describe is left out and named in *missing.
inline std::vector<std::pair<u32, std::u16string>> UiDemoTextsOf(const std::vector<u32>& ids,
                                                                  std::vector<u32>* missing) {
    const std::map<u32, std::u16string> all = UiDemoTexts();
    std::vector<std::pair<u32, std::u16string>> out;
    for (const u32 id : ids) {
        const auto it = all.find(id);
        if (it != all.end() && !it->second.empty())
            out.push_back(*it);
        else
            missing->push_back(id);
    }
    return out;
}
