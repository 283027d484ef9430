#include "RtfKeyword.h"

#include <string>
#include <unordered_map>

namespace {

using K = RtfKeyword;

// The map is built only once; C++ makes the initialisation of a local static run once, even when
// several threads reach it.
const std::unordered_map<std::string, K> &keywords()
{
    static const std::unordered_map<std::string, K> map = [] {
        // Keys match case exactly, so a word in other letter cases is not found and gives None.
        std::unordered_map<std::string, K> m = {
            {"rtf", K::Rtf}, {"ansi", K::Ansi}, {"ansicpg", K::AnsiCpg}, {"deff", K::Deff},
            {"deftab", K::Deftab}, {"uc", K::Uc}, {"u", K::U}, {"bin", K::Bin},
            {"fonttbl", K::FontTbl}, {"colortbl", K::ColorTbl}, {"pict", K::Pict},
            {"f", K::F}, {"fcharset", K::Fcharset}, {"red", K::Red}, {"green", K::Green},
            {"blue", K::Blue}, {"plain", K::Plain}, {"b", K::B}, {"i", K::I}, {"ul", K::Ul},
            {"uld", K::Ul}, {"uldb", K::Ul}, {"ulw", K::Ul}, {"ulth", K::Ul}, {"uldash", K::Ul},
            {"ulnone", K::UlNone}, {"strike", K::Strike}, {"striked", K::Strike}, {"fs", K::Fs},
            {"cf", K::Cf}, {"cb", K::Cb}, {"chcbpat", K::Cb}, {"highlight", K::Highlight},
            {"super", K::Super}, {"up", K::Super}, {"sub", K::Sub}, {"dn", K::Sub},
            {"nosupersub", K::NoSuperSub}, {"v", K::V}, {"caps", K::Caps}, {"scaps", K::Scaps},
            {"par", K::Par}, {"line", K::Line}, {"tab", K::Tab}, {"page", K::Page},
            {"sect", K::Sect}, {"pard", K::Pard}, {"ql", K::Ql}, {"qr", K::Qr}, {"qc", K::Qc},
            {"qj", K::Qj}, {"li", K::Li}, {"ri", K::Ri}, {"fi", K::Fi}, {"sb", K::Sb},
            {"sa", K::Sa}, {"sl", K::Sl}, {"slmult", K::SlMult}, {"pagebb", K::PageBB},
            {"tx", K::Tx}, {"tqr", K::Tqr}, {"tqc", K::Tqc}, {"tqdec", K::Tqdec},
            {"trowd", K::Trowd}, {"trhdr", K::Trhdr}, {"trgaph", K::Trgaph}, {"trleft", K::Trleft}, {"trqc", K::Trqc},
            {"trqr", K::Trqr}, {"cellx", K::Cellx}, {"intbl", K::Intbl}, {"cell", K::Cell},
            {"row", K::Row}, {"nestcell", K::NestCell}, {"nestrow", K::NestRow}, {"itap", K::Itap},
            {"clmgf", K::Clmgf}, {"clmrg", K::Clmrg}, {"clvmgf", K::Clvmgf}, {"clvmrg", K::Clvmrg},
            {"clcbpat", K::Clcbpat}, {"clvertalt", K::Clvertalt}, {"clvertalc", K::Clvertalc},
            {"clvertalb", K::Clvertalb}, {"clbrdrt", K::Clbrdrt}, {"clbrdrl", K::Clbrdrl},
            {"clbrdrb", K::Clbrdrb}, {"clbrdrr", K::Clbrdrr}, {"trbrdrt", K::Trbrdrt},
            {"trbrdrl", K::Trbrdrl}, {"trbrdrb", K::Trbrdrb}, {"trbrdrr", K::Trbrdrr},
            {"trbrdrh", K::Trbrdrh}, {"trbrdrv", K::Trbrdrv}, {"brdrnone", K::BrdrNone},
            {"brdrw", K::Brdrw}, {"brdrcf", K::Brdrcf},
            {"pngblip", K::PngBlip}, {"jpegblip", K::JpegBlip}, {"emfblip", K::OtherBlip},
            {"wmetafile", K::OtherBlip}, {"macpict", K::OtherBlip}, {"dibitmap", K::OtherBlip},
            {"wbitmap", K::OtherBlip}, {"pmmetafile", K::OtherBlip},
            {"picw", K::Picw}, {"pich", K::Pich}, {"picwgoal", K::Picwgoal},
            {"pichgoal", K::Pichgoal}, {"picscalex", K::Picscalex}, {"picscaley", K::Picscaley},
            {"emdash", K::Emdash}, {"endash", K::Endash}, {"bullet", K::Bullet},
            {"lquote", K::Lquote}, {"rquote", K::Rquote}, {"ldblquote", K::Ldblquote},
            {"rdblquote", K::Rdblquote}, {"emspace", K::Emspace}, {"enspace", K::Enspace},
            {"qmspace", K::Qmspace}, {"zwj", K::Zwj}, {"zwnj", K::Zwnj},
            {"ltrmark", K::Ltrmark}, {"rtlmark", K::Rtlmark},
            {"footnote", K::Footnote}, {"chftn", K::Chftn}, {"paperw", K::Paperw},
            {"margl", K::Margl}, {"margr", K::Margr},
            {"stylesheet", K::StyleSheet}, {"s", K::S}, {"sbasedon", K::Sbasedon},
            {"clpadl", K::Clpadl}, {"clpadr", K::Clpadr}, {"clpadt", K::Clpadt}, {"clpadb", K::Clpadb},
            {"trpaddl", K::Trpaddl}, {"trpaddr", K::Trpaddr}, {"trpaddt", K::Trpaddt},
            {"trpaddb", K::Trpaddb},
        };
        // These loops run after the list above and use operator[], so any entry they name replaces
        // one given there.
        for (const char *s : {"brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash",
                              "brdrhair", "brdrtriple", "brdrthtnsg", "brdrtnthsg", "brdrinset",
                              "brdroutset", "brdrengrave", "brdremboss"})
            m[s] = K::BrdrStyle;
        // Groups whose content is shown as ordinary text.
        m["listtext"] = m["pntext"] = K::ListText;
        // Unlike the words in the SkipDest list, these count as known destinations in the parser,
        // so a \* before them does not skip the group.
        for (const char *s : {"shppict", "shprslt", "fldrslt", "result",
                              "field", "shp", "object", "upr"})
            m[s] = K::Transparent;
        // Groups that never reach the page here: metadata, headers and
        // footers, instructions, alternative and linked representations.
        for (const char *s : {"info", "header", "headerl", "headerr", "headerf",
                              "footer", "footerl", "footerr", "footerf", "annotation", "nonesttables",
                              "fldinst", "nonshppict", "objdata", "objclass", "objname", "objalias",
                              "objsect", "objitem", "objtopic", "shpinst", "sp", "sn", "sv",
                              "listtable", "listoverridetable", "rsidtbl", "generator", "themedata",
                              "colorschememapping", "latentstyles", "datastore", "bkmkstart",
                              "bkmkend", "pn", "pnseclvl", "revtbl", "filetbl", "private",
                              "panose", "falt", "fontemb", "fontfile", "xmlnstbl", "template",
                              "txe", "xe", "tc", "userprops", "docvar", "ftnsep", "ftnsepc",
                              "aftnsep", "aftnsepc", "atnid", "atnauthor", "atrfstart", "atrfend",
                              "pgdsctbl", "mmathPr", "wgrffmtfilter", "keycode", "picprop",
                              "blipuid", "pgptbl", "do", "nesttableprops", "tcn", "leveltext",
                              "levelnumbers", "passwordhash", "protusertbl", "formfield", "ud",
                              "datafield", "linkval", "hl", "hlloc", "hlsrc", "hlfr"})
            m[s] = K::SkipDest;
        // The lambda's result is what the static map is built from, so the loops' entries are part
        // of every later lookup.
        return m;
    }();
    return map;
}

} // namespace

RtfKeyword rtfKeyword(std::string_view word)
{
    const auto &map = keywords();
    // The map is keyed by std::string without heterogeneous lookup, so each call copies the word
    // before find.
    const auto it = map.find(std::string(word));
    // For example, "uldb" gives Ul and "zzz" gives None.
    return it == map.end() ? RtfKeyword::None : it->second;
}
