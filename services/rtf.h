#pragma once
// Formatted text kept as RTF: what the e-mail text editor produces (font,
// size, bold, italic, underline, colour, alignment, bullets, paragraphs)
// written to RTF and read back into a QTextDocument.
#include <QString>

class QTextDocument;

// The document as RTF (7-bit text: Windows-1252 characters as \'xx, others as \uN).
QString RtfDeDocumento(const QTextDocument& documento);
// Replaces the document's contents with the RTF text. A text that is not RTF
// is taken as plain text.
void DocumentoDeRtf(const QString& rtf, QTextDocument& documento);
// True when the text starts as an RTF document does.
bool TextoEhRtf(const QString& texto);
