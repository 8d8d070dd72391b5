// The desktop entry and icon that stand for the shortcuts and the uninstall
// entry: menus list the entry, and its "Uninstall" action runs the program
// with -uninstall.
#include "Base/Rtl/RtlStr.h"
#include "InstallInt.h"

namespace {

std::string Utf8(const wchar* text) {
    std::string out(StrUtf8Bytes(text), '\0');
    StrToUtf8(out.data(), text, (unsigned)out.size());
    out.resize(StrLenA(out.c_str()));
    return out;
}

// A string value: backslashes and line breaks escaped.
std::string Value(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// The program as the first argument of an Exec line: quoted, with the
// characters that stay special inside quotes escaped and '%' doubled, then
// escaped again as a string value.
std::string ExecProgram(const std::string& program) {
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    quoted += '"';
    return Value(quoted);
}

}  // namespace

std::string InstallDesktopEntry(const wchar* name, const wchar* program, const wchar* icon) {
    const std::string exec = ExecProgram(Utf8(program));
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + Value(Utf8(name)) + "\n"
           "Exec=" + exec + "\n"
           "Icon=" + Value(Utf8(icon)) + "\n"
           "Terminal=false\n"
           "Categories=Game;RolePlaying;\n"
           "Actions=Uninstall;\n"
           "\n"
           "[Desktop Action Uninstall]\n"
           "Name=Uninstall\n"
           "Exec=" + exec + " -uninstall\n";
}

// A plain emblem drawn for the program: a ring on a dark rounded square.
std::string InstallIcon() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
           "<rect x=\"2\" y=\"2\" width=\"60\" height=\"60\" rx=\"12\" fill=\"#1d2b45\"/>\n"
           "<circle cx=\"32\" cy=\"32\" r=\"18\" fill=\"none\" stroke=\"#e8b04a\" stroke-width=\"7\"/>\n"
           "<circle cx=\"32\" cy=\"32\" r=\"5\" fill=\"#e8b04a\"/>\n"
           "</svg>\n";
}
