// PostScript files of constructions.
//
// An exported construction is its construction text between a header and a
// trailer: the header sets a page matrix of one millimetre per unit and
// defines the procedure `name` that prints a rectangle's label, so the text
// runs as it stands in any PostScript interpreter.  Reading a PostScript
// file back gives the text outside its comments, without `showpage`.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace ravo {

// The value ReadPSFile gives for the key "Creator" of our own files
// contains this text (compared lower-cased).
inline constexpr char kPSCreatorMark[] = "ravo2d";

// The header lines, each ended by CR LF.  Throws EFileError when the stream
// does not take them.
void WritePSHeader(QIODevice &stream);
// "showpage" and CR LF.
void WritePSTrailer(QIODevice &stream);

// The prolog of the header as ReadPSFile gives it back: the header's lines
// that are no comments, each ended by CR LF.
QByteArray OwnPSProlog();

// How many bytes at the start of the text our own prolog takes: the blanks,
// line ends and comments before it, its words as the interpreter reads them
// (so either kind of line end matches) and the line end after it.  0 when
// the text does not begin with the whole prolog.
qsizetype OwnPSPrologLength(const QByteArray &text);

// Copies the source to the target without comment lines (with the line ends
// after them) and without words that contain "showpage"; returns the text
// after Key in the first comment line that holds it, blanks and control
// bytes around it removed (UTF-8, or CP1252 when it is no UTF-8).
QString ReadPSFile(QIODevice &source, QIODevice &target, const QByteArray &key);

} // namespace ravo
