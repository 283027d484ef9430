/*
 * Names the control words the reader acts on, together with classes of destination groups. None is
 * the first value, so a value-initialised RtfKeyword is None.
 */
#pragma once

#include <string_view>

// The control words the reader acts on; every other word is None.
enum class RtfKeyword {
    None, Rtf, Ansi, AnsiCpg, Deff, Deftab, Uc, U, Bin,
    // Transparent and SkipDest stand for many words each, chosen by how the parser treats their
    // groups; they are not single RTF words.
    FontTbl, ColorTbl, Pict, Transparent, SkipDest,
    F, Fcharset, Red, Green, Blue,
    Plain, B, I, Ul, UlNone, Strike, Fs, Cf, Cb, Highlight, Super, Sub, NoSuperSub, V, Caps, Scaps,
    Par, Line, Tab, Page, Sect, Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, PageBB,
    Tx, Tqr, Tqc, Tqdec,
    Trowd, Trhdr, Trgaph, Trleft, Trqc, Trqr, Cellx, Intbl, Cell, Row, NestCell, NestRow, Itap,
    Clmgf, Clmrg, Clvmgf, Clvmrg, Clcbpat, Clvertalt, Clvertalc, Clvertalb,
    Clbrdrt, Clbrdrl, Clbrdrb, Clbrdrr, Trbrdrt, Trbrdrl, Trbrdrb, Trbrdrr, Trbrdrh, Trbrdrv,
    // BrdrStyle covers every border style word in one value.
    BrdrNone, BrdrStyle, Brdrw, Brdrcf,
    PngBlip, JpegBlip, OtherBlip, Picw, Pich, Picwgoal, Pichgoal, Picscalex, Picscaley,
    Emdash, Endash, Bullet, Lquote, Rquote, Ldblquote, Rdblquote, Emspace, Enspace, Qmspace,
    Zwj, Zwnj, Ltrmark, Rtlmark,
    Footnote, Chftn, Paperw, Margl, Margr, StyleSheet, S, Sbasedon, ListText,
    Clpadl, Clpadr, Clpadt, Clpadb, Trpaddl, Trpaddr, Trpaddt, Trpaddb,
};

// The keyword a control word's letters stand for.
RtfKeyword rtfKeyword(std::string_view word);
