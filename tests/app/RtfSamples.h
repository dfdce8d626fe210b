/*
 * Pairs three rich-text documents, held as raw string literals, with the text expected from each,
 * so that a test can convert one and compare. The samples are inline constexpr: every source that
 * includes them shares the same three objects, and nothing runs at start-up to build them. Source
 * and expected text must change together, since nothing here derives one from the other. Between
 * them they cover characters given by code page, by number and by control word, and groups whose
 * content must not reach the text, such as font tables, fields' instructions and pictures.
 */
#pragma once

#include <string>
#include <string_view>

namespace textmantle {

// Rich-text sources in the shape that WordPad, Word and LibreOffice put on the clipboard,
// written by hand and cut down, with the plain text that a rich-text edit shows for them.
struct RtfSample {
  // Tells the samples apart, for instance in a test's messages. It points at a string literal, as
  // the two views below do, so a copy of the struct stays valid for the whole run and nobody has
  // to free anything.
  const char* name;
  std::string_view rtf;
  // Holds UTF-16 with CR LF between paragraphs and U+0009 for \tab. The last \par of a document
  // adds no line break: Word's text ends in "Beispiel" although a \par follows it, while WordPad's
  // ends in CR LF because the picture's paragraph comes after "Punkt" and is itself empty.
  // Pictures leave no placeholder character. Also absent are WordPad's bullet with its tab, Word's
  // "Kopfzeile" and "Seite 1", and the link's address; of a field only the result, "Beispiel" or
  // "link", remains. \'cf is П here because its font has charset 204.
  std::u16string_view text;
};

// WordPad: Western, Cyrillic and Greek fonts whose \'hh are read in their own code pages, a
// bulleted paragraph, a picture in its own last paragraph.
inline constexpr RtfSample kWordPadSample{
    "WordPad",
    R"rtf({\rtf1\ansi\ansicpg1252\deff0\nouicompat\deflang1031{\fonttbl{\f0\fnil\fcharset0 Calibri;}{\f1\fnil\fcharset204 Calibri;}{\f2\fnil\fcharset161 Calibri;}{\f3\fnil\fcharset2 Symbol;}}
{\colortbl ;\red255\green0\blue0;\red0\green0\blue255;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\sa200\sl276\slmult1\f0\fs22\lang7 Gr\'fc\'dfe aus \b M\'fcnchen\b0 , \i kursiv\i0\par
\cf1 Rot\cf0  \'84Zitat\'93 kostet \u8364? 5\tab Ende\par
\f1\lang1049\'cf\'f0\'e8\'e2\'e5\'f2 \f2\lang1032\'e1\'e2\'e3\f0\lang7\par
{\pntext\f3\'B7\tab}{\*\pn\pnlvlblt\pnf3\pnindent0{\pntxtb\'B7}}\fi-360\li720 Punkt\par
\pard\sa200\sl276\slmult1{\pict{\*\picprop}\wmetafile8\picw265\pich265\picwgoal150\pichgoal150 
0100090000035000000000002700000000000400000003010800050000000b0200000000050000
000c0201000100030000001e000400000007010400040000000701040027000000}\par
}
)rtf",
    u"Grüße aus München, kursiv\r\n"
    u"Rot „Zitat“ kostet € 5\tEnde\r\n"
    u"Привет αβγ\r\n"
    u"Punkt\r\n"};

// Word: the full header (font table with \panose, style sheet, rsid table, document
// information, XML namespaces), a header and a footer, \uN with \'hh fallbacks, a hyperlink
// field, bookmarks and the theme data and data store at the end.
inline constexpr RtfSample kWordSample{
    "Word",
    R"rtf({\rtf1\adeflang1025\ansi\ansicpg1252\uc1\adeff31507\deff0\stshfdbch31505\stshfloch31506\stshfhich31506\stshfbi31507\deflang1031\deflangfe1031\themelang1031\themelangfe0\themelangcs0{\fonttbl{\f0\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}
{\f34\fbidi \froman\fcharset0\fprq2{\*\panose 02040503050406030204}Cambria Math;}{\f37\fbidi \fswiss\fcharset0\fprq2{\*\panose 020f0502020204030204}Calibri;}
{\f38\fbidi \fswiss\fcharset238\fprq2 Calibri CE;}{\flomajor\f31500\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red5\green99\blue193;}{\*\defchp \f31506\fs22\lang1031\langfe1033\langfenp1033 }{\*\defpap \ql \li0\ri0\sa160\sl259\slmult1
\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 }\noqfpromote {\stylesheet{\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0
\f31506\fs22\lang1031\langfe1033\cgrid\langnp1031\langfenp1033 \snext0 \sqformat \spriority0 Normal;}{\*\cs10 \additive \ssemihidden \sunhideused \spriority1 Default Paragraph Font;}{\*\cs15 \additive \rtlch\fcs1 \af0 \ltrch\fcs0 \ul\cf17
\sbasedon10 \sunhideused \styrsid6953042 Hyperlink;}}{\*\rsidtbl \rsid1583637\rsid6953042}{\*\mmathPr\mmathFont34\mbrkBin0\mbrkBinSub0\msmallFrac0\mdispDef1\mlMargin0\mrMargin0\mdefJc1\mwrapIndent1440\mintLim0\mnaryLim1}{\info{\author Jane Doe}
{\operator Jane Doe}{\creatim\yr2023\mo5\dy4\hr10\min12}{\revtim\yr2023\mo5\dy4\hr10\min14}{\version1}{\edmins2}{\nofpages1}{\nofwords9}{\nofchars58}{\nofcharsws66}{\vern107}}{\*\xmlnstbl {\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}
\paperw11906\paperh16838\margl1417\margr1417\margt1417\margb1134\gutter0\ltrsect
\widowctrl\ftnbj\aenddoc\hyphhotz425\trackmoves0\trackformatting1\donotembedsysfont1\relyonvml0\donotembedlingdata0\grfdocevents0\validatexml1\showplaceholdtext0\ignoremixedcontent0\saveinvalidxml0\showxmlerrors1\noxlattoyen
\expshrtn\noultrlspc\dntblnsbdb\nospaceforul\formshade\horzdoc\dgmargin\dghspace180\dgvspace180\dghorigin1417\dgvorigin1417\dghshow1\dgvshow1\jexpand\viewkind1\viewscale100\pgbrdrhead\pgbrdrfoot\splytwnine\ftnlytwnine\htmautsp\nolnhtadjtbl
\useltbaln\alntblind\lytcalctblwd\lyttblrtgr\lnbrkrule\nobrkwrptbl\snaptogridincell\allowfieldendsel\wrppunct\asianbrkrule\rsidroot6953042\newtblstyruls\nogrowautofit\usenormstyforlist\noindnmbrts\felnbrelev\nocxsptable\indrlsweleven\noafcnsttbl
\afelev\utinl\hwelev\spltpgpar\notcvasp\notbrkcnstfrctbl\notvatxbx\krnprsnet\cachedcolbal \nouicompat \fet0{\*\wgrffmtfilter 2450}\nofeaturethrottle1\ilfomacatclnup0{\*\ftnsep \ltrpar \pard\plain \ltrpar\ql \li0\ri0\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0
\rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0 \f31506\fs22\lang1031\langfe1033\cgrid\langnp1031\langfenp1033 {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid6953042 \chftnsep
\par }}\ltrpar \sectd \ltrsect\linex0\headery708\footery708\colsx708\endnhere\sectlinegrid360\sectdefaultcl\sftnbj {\headerr \ltrpar \pard\plain \ltrpar\s17\qc Kopfzeile\par }{\footerr \ltrpar \pard\plain \ltrpar\s18\qr Seite 1\par }
{\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang {\pntxta .}}\pard\plain \ltrpar\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0\pararsid6953042 \rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0
\f31506\fs22\lang1031\langfe1033\cgrid\langnp1031\langfenp1033 {\rtlch\fcs1 \af31507 \ltrch\fcs0 \b\insrsid6953042 Fett}{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid6953042  und }{\rtlch\fcs1 \af31507 \ltrch\fcs0 \i\insrsid6953042 kursiv}{\rtlch\fcs1 \af31507 \ltrch\fcs0
\insrsid6953042 : \'e4\'f6\'fc \u8364\'80 \u26085\'3f\u26412\'3f, \ldblquote zitiert\rdblquote  \endash  it\rquote s}{\*\bkmkstart _GoBack}{\*\bkmkend _GoBack}{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid6953042
\par }{\field\fldedit{\*\fldinst {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid6953042  HYPERLINK "https://example.org/" }{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid6953042 {\*\datafield
00d0c9ea79f9bace118c8200aa004ba90b0200000003000000e0c9ea79f9bace118c8200aa004ba90b4a00000068007400740070007300}}}{\fldrslt {\rtlch\fcs1 \af31507 \ltrch\fcs0 \cs15\ul\cf17\insrsid6953042 Beispiel}}}\sectd \ltrsect
\linex0\endnhere\sectlinegrid360\sectdefaultcl\sftnbj {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid6953042
\par }{\*\themedata 504b030414000600080000002100e9de0fbfff0000001c020000130000005b436f6e74656e745f54797065735d2e786d6c}
{\*\colorschememapping 3c3f786d6c2076657273696f6e3d22312e302220656e636f64696e673d225554462d3822207374616e64616c6f6e653d22796573223f3e}
{\*\latentstyles\lsdstimax376\lsdlockeddef0\lsdsemihiddendef0\lsdunhideuseddef0\lsdqformatdef0\lsdprioritydef99{\lsdlockedexcept \lsdqformat1 \lsdpriority0 \lsdlocked0 Normal;}}
{\*\datastore 01050000020000001800000057006f00720064002e0044006f00630075006d0065006e0074002e0038000000}}
)rtf",
    u"Fett und kursiv: äöü € 日本, “zitiert” – it’s\r\n"
    u"Beispiel"};

// LibreOffice: \loch before a line break, \uN with \'hh fallbacks, a PNG picture with its
// metafile stand-in, a hyperlink field and a bookmark.
inline constexpr RtfSample kLibreOfficeSample{"LibreOffice",
                                              R"rtf({\rtf1\ansi\deff4\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f2\fswiss\fprq2\fcharset0 Arial;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fswiss\fprq2\fcharset0 Liberation Sans{\*\falt Arial};}{\f5\fnil\fprq2\fcharset0 Noto Sans CJK SC;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue128;\red128\green128\blue128;}
{\stylesheet{\s0\snext0\rtlch\af7\afs24\alang1081 \ltrch\lang2057\langfe2052\hich\af3\loch\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang2057\kerning1\dbch\af5\langfe2052 Normal;}
{\*\cs15\snext15\cf2\ul\ulc0\langfe255\alang255\lang255 Internet Link;}
}{\*\generator LibreOffice/7.3.7.2$Linux_X86_64 LibreOffice_project/30$Build-2}{\info{\creatim\yr2023\mo5\dy4\hr11\min2}{\revtim\yr2023\mo5\dy4\hr11\min4}{\printim\yr0\mo0\dy0\hr0\min0}}{\*\userprops}\deftab709
\hyphauto1\viewscale100\formshade\paperh16838\paperw11906\margl1134\margr1134\margt1134\margb1134\sectd\sbknone\pgndec\sftnnar\saftnnrlc\sectunlocked1\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s0\rtlch\af7\afs24\alang1081 \ltrch\lang2057\langfe2052\hich\af3\loch\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang2057\kerning1\dbch\af5\langfe2052\ql\ltrpar{\b\hich\af3\loch\ab\rtlch \ltrch\loch
Bold}\loch
 and {\i\hich\af3\loch\ai\rtlch \ltrch\loch
italic} caf\u233\'e9 na\u239\'eff{\*\shppict{\pict\picscalex100\picscaley100\piccropl0\piccropr0\piccropt0\piccropb0\picw26\pich26\picwgoal15\pichgoal15\pngblip
89504e470d0a1a0a0000000d4948445200000001000000010806000000}}{\nonshppict{\pict\picscalex100\picscaley100\picw26\pich26\picwgoal15\pichgoal15\wmetafile8
0100090000035000000000002700000000000400000003010800050000000b0200000000050000}}
\par \pard\plain \s0\rtlch\af7\afs24\alang1081 \ltrch\lang2057\langfe2052\hich\af3\loch\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang2057\kerning1\dbch\af5\langfe2052\ql\ltrpar\loch
Tab\tab{\field{\*\fldinst HYPERLINK "https://example.org/" }{\fldrslt {\cf2\ul\ulc0\langfe255\alang255\lang255\loch
link}}} \u8364\'80 {\*\bkmkstart mark}end{\*\bkmkend mark}
\par }
)rtf",
                                              u"Bold and italic café naïf\r\n"
                                              u"Tab\tlink € end"};

}  // namespace textmantle
