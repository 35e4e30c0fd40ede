#pragma once
// Lines of an FTP folder listing (LIST) as Unix and MS-DOS style servers
// write them: the entry's name (blanks kept), whether it is a folder, and
// its date, time and size as listed.
#include <QString>

struct LinhaListagem {
    QString nome;   // empty: a line that names no entry ("total 12")
    bool pasta = false;
    QString data;   // as listed: "Dec 14", "12-14-26"
    QString hora;   // "09:05", "2025" (Unix gives the year for old entries), "09:05AM"
    qint64 tamanho = -1;
};

LinhaListagem InterpretarLinhaListagem(const QString& linha);
