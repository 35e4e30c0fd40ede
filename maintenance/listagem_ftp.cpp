#include "maintenance/listagem_ftp.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool mes(const QString& texto)
{
    static const QStringList meses{"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    return meses.contains(texto.toLower());
}

bool numero(const QString& texto)
{
    static const QRegularExpression digitos(QStringLiteral("^\\d+$"));
    return digitos.match(texto).hasMatch();
}

} // namespace

LinhaListagem InterpretarLinhaListagem(const QString& linha)
{
    LinhaListagem r;
    static const QRegularExpression dos(
        QStringLiteral("^(\\d{2}-\\d{2}-\\d{2,4})\\s+(\\d{1,2}:\\d{2}\\s*(?:[AaPp][Mm])?)\\s+(<DIR>|\\d+)\\s+(.+)$"));
    const QRegularExpressionMatch m = dos.match(linha);
    if (m.hasMatch()) {
        r.data = m.captured(1);
        r.hora = m.captured(2).remove(QLatin1Char(' '));
        r.pasta = m.captured(3) == QLatin1String("<DIR>");
        r.tamanho = r.pasta ? -1 : m.captured(3).toLongLong();
        r.nome = m.captured(4);
        return r;
    }
    // Unix: permissions, links, owner, [group,] size, month, day, time or
    // year, name. The fields are found from the date, so an owner or group
    // made of digits, or a missing group, does not shift the name.
    static const QRegularExpression permissoes(QStringLiteral("^[-dlbcps][-rwxsStTl]{9}[.+@]?$"));
    struct Campo {
        QString texto;
        qsizetype fim;
    };
    QList<Campo> campos;
    static const QRegularExpression palavra(QStringLiteral("\\S+"));
    auto it = palavra.globalMatch(linha);
    while (it.hasNext() && campos.size() < 9) {
        const QRegularExpressionMatch p = it.next();
        campos.push_back({p.captured(), p.capturedEnd()});
    }
    if (campos.isEmpty() || !permissoes.match(campos[0].texto).hasMatch())
        return r;
    for (qsizetype i = 3; i + 2 < campos.size(); ++i) {
        if (!mes(campos[i].texto) || !numero(campos[i - 1].texto) || !numero(campos[i + 1].texto))
            continue;
        r.pasta = campos[0].texto.startsWith(QLatin1Char('d'));
        r.tamanho = campos[i - 1].texto.toLongLong();
        r.data = campos[i].texto + QLatin1Char(' ') + campos[i + 1].texto;
        r.hora = campos[i + 2].texto;
        QString nome = linha.mid(campos[i + 2].fim);
        if (nome.startsWith(QLatin1Char(' ')))
            nome.remove(0, 1);
        if (campos[0].texto.startsWith(QLatin1Char('l'))) {
            const qsizetype seta = nome.indexOf(QStringLiteral(" -> "));
            if (seta >= 0)
                nome.truncate(seta);
        }
        r.nome = nome;
        return r;
    }
    return r;
}
