// glslangValidator as a second, independent GLSL ES compiler for generated
// texts: every text is written to the test's private folder and validated in
// one run.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Validates every text as a shader of the stage (an extension glslang knows:
// "frag", "vert"); returns the validator's output, empty when all pass.
inline std::string GlTestGlslangCheck(const std::vector<std::string>& texts, const char* stage) {
    const char* root = std::getenv("OV_TEST_ROOT");
    std::string dir = std::string(root ? root : "/tmp") + "/glslang";
    std::filesystem::create_directories(dir);
    std::string command = "glslangValidator";
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string path = dir + "/s" + std::to_string(i) + "." + stage;
        std::ofstream(path, std::ios::binary) << texts[i];
        command += " '" + path + "'";
    }
    command += " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "glslangValidator did not start";
    char line[512];
    while (fgets(line, sizeof(line), pipe))
        output += line;
    int status = pclose(pipe);
    if (status == 0)
        return "";
    return output.empty() ? "glslangValidator failed" : output;
}
