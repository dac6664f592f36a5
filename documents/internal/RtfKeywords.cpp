#include "RtfKeywords.h"

#include <unordered_map>
#include <unordered_set>

namespace rtf {

using namespace std::string_view_literals;

bool isSkippedDestination(std::string_view word)
{
    static const std::unordered_set<std::string_view> names = {
        "aftncn"sv, "aftnsep"sv, "aftnsepc"sv, "annotation"sv, "atnauthor"sv, "atndate"sv, "atnicn"sv,
        "atnid"sv, "atnparent"sv, "atnref"sv, "atntime"sv, "atrfend"sv, "atrfstart"sv, "author"sv,
        "bkmkend"sv, "bkmkstart"sv, "buptim"sv, "category"sv, "colorschememapping"sv, "comment"sv,
        "company"sv, "creatim"sv, "datafield"sv, "datastore"sv, "defchp"sv, "defpap"sv, "do"sv,
        "doccomm"sv, "docvar"sv, "dptxbxtext"sv, "falt"sv, "fchars"sv, "ffdeftext"sv, "ffentrymcr"sv,
        "ffexitmcr"sv, "ffformat"sv, "ffhelptext"sv, "ffl"sv, "ffname"sv, "ffstattext"sv, "fldinst"sv,
        "filetbl"sv, "fldtype"sv, "footer"sv, "footerf"sv, "footerl"sv, "footerr"sv,
        "formfield"sv, "ftncn"sv, "ftnsep"sv, "ftnsepc"sv, "generator"sv, "gridtbl"sv, "header"sv,
        "headerf"sv, "headerl"sv, "headerr"sv, "hl"sv, "hlfr"sv, "hlinkbase"sv, "hlloc"sv, "hlsrc"sv,
        "hsv"sv, "info"sv, "keycode"sv, "keywords"sv, "latentstyles"sv, "lchars"sv, "levelnumbers"sv,
        "leveltext"sv, "lfolevel"sv, "list"sv, "listlevel"sv, "listname"sv, "listoverride"sv,
        "listoverridetable"sv, "listpicture"sv, "liststylename"sv, "listtable"sv, "manager"sv,
        "mmathPr"sv, "nextfile"sv, "nonesttables"sv, "nonshppict"sv, "objalias"sv,
        "objclass"sv, "objdata"sv, "objname"sv, "objsect"sv, "objtime"sv, "oldcprops"sv, "oldpprops"sv,
        "oldsprops"sv, "oldtprops"sv, "operator"sv, "panose"sv, "password"sv, "passwordhash"sv,
        "pgdsctbl"sv, "pgp"sv, "pgptbl"sv, "picprop"sv, "pict"sv, "pn"sv, "pnseclvl"sv, "pntxta"sv,
        "pntxtb"sv, "printim"sv, "private"sv, "propname"sv, "protend"sv, "protstart"sv, "protusertbl"sv,
        "pxe"sv, "revtbl"sv, "revtim"sv, "rsidtbl"sv, "rxe"sv, "shppict"sv,
        "shprslt"sv, "sn"sv, "sp"sv, "staticval"sv, "stylesheet"sv,
        "subject"sv, "sv"sv, "svb"sv, "tc"sv, "template"sv, "themedata"sv, "title"sv, "txe"sv,
        "userprops"sv, "wgrffmtfilter"sv, "windowcaption"sv, "writereservation"sv,
        "writereservhash"sv, "xe"sv, "xform"sv, "xmlattrname"sv, "xmlattrvalue"sv, "xmlclose"sv,
        "xmlname"sv, "xmlnstbl"sv, "xmlopen"sv,
    };
    return names.count(word) > 0;
}

char16_t specialCharacter(std::string_view word)
{
    static const std::unordered_map<std::string_view, char16_t> chars = {
        {"tab"sv, u'\t'},        {"line"sv, 0x2028},      {"emdash"sv, 0x2014},
        {"endash"sv, 0x2013},    {"bullet"sv, 0x2022},    {"lquote"sv, 0x2018},
        {"rquote"sv, 0x2019},    {"ldblquote"sv, 0x201C}, {"rdblquote"sv, 0x201D},
        {"emspace"sv, 0x2003},   {"enspace"sv, 0x2002},   {"qmspace"sv, 0x2005},
        {"zwj"sv, 0x200D},       {"zwnj"sv, 0x200C},      {"ltrmark"sv, 0x200E},
        {"rtlmark"sv, 0x200F},   {"zwbo"sv, 0x200B},
    };
    const auto it = chars.find(word);
    return it == chars.end() ? 0 : it->second;
}

} // namespace rtf
