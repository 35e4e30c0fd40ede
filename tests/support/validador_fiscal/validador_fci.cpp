#include "tests/support/validador_fiscal/validador_fci.h"

#include "tests/support/validador_fiscal/leiaute_fci_texto.h"

#include <QMap>
#include <QStringDecoder>

namespace validador {

const Leiaute& LeiauteFci()
{
    static const Leiaute l = LerLeiaute(QString::fromUtf8(TextoLeiauteFci()));
    return l;
}

std::vector<Achado> ValidarFci(const QByteArray& conteudo)
{
    std::vector<Achado> achados;
    const auto achar = [&achados](int linha, const QString& reg, const QString& campo, const char* regra,
                                  const QString& mensagem) {
        achados.push_back({linha, reg, campo, QString::fromLatin1(regra), mensagem});
    };
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(conteudo);
    if (utf8.hasError())
        achar(0, QString(), QString(), "ARQ-UTF8", QStringLiteral("o arquivo não está em UTF-8"));
    if (!texto.endsWith(QStringLiteral("\r\n")))
        achar(0, QString(), QString(), "ARQ-FIM", QStringLiteral("a última linha não termina com CR LF"));
    QStringList linhas = texto.split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    const Leiaute& l = LeiauteFci();
    // The order of the records: each may follow only the ones listed. Block
    // counts below take the first digit of the record type, so 9999 counts in
    // "9" and is taken out of 9990's.
    static const QMap<QString, QStringList> seguintes{
        {QString(), {QStringLiteral("0000")}},
        {QStringLiteral("0000"), {QStringLiteral("0001")}},
        {QStringLiteral("0001"), {QStringLiteral("0010")}},
        {QStringLiteral("0010"), {QStringLiteral("0990")}},
        {QStringLiteral("0990"), {QStringLiteral("5001")}},
        {QStringLiteral("5001"), {QStringLiteral("5020"), QStringLiteral("5990")}},
        {QStringLiteral("5020"), {QStringLiteral("5020"), QStringLiteral("5990")}},
        {QStringLiteral("5990"), {QStringLiteral("9001")}},
        {QStringLiteral("9001"), {QStringLiteral("9900")}},
        {QStringLiteral("9900"), {QStringLiteral("9900"), QStringLiteral("9990")}},
        {QStringLiteral("9990"), {QStringLiteral("9999")}},
        {QStringLiteral("9999"), {}},
    };
    QString anterior;
    QMap<QString, int> porRegistro, porBloco;
    QMap<QString, int> declarados9900;
    QMap<QString, std::pair<int, int>> contagens; // record -> (line, declared count)
    for (int i = 0; i < linhas.size(); ++i) {
        const int n = i + 1;
        const QString& linha = linhas[i];
        if (linha.contains(QLatin1Char('\r')) || linha.contains(QLatin1Char('\n')))
            achar(n, QString(), QString(), "ARQ-LINHA", QStringLiteral("quebra de linha que não é CR LF"));
        if (linha.startsWith(QLatin1Char('|')) || linha.endsWith(QLatin1Char('|')))
            achar(n, QString(), QString(), "ARQ-DELIM", QStringLiteral("\"|\" no início ou no fim da linha"));
        const QStringList campos = linha.split(QLatin1Char('|'));
        const QString reg = campos.first();
        const auto r = l.registros.find(reg);
        if (r == l.registros.end()) {
            achar(n, reg, QString(), "REG-DESC", QStringLiteral("registro desconhecido"));
            continue;
        }
        if (!seguintes.value(anterior).contains(reg))
            achar(n, reg, QString(), "REG-ORDEM",
                  QStringLiteral("registro %1 fora de ordem (depois de %2)").arg(reg, anterior.isEmpty() ? QStringLiteral("o início") : anterior));
        anterior = reg;
        ++porRegistro[reg];
        ++porBloco[reg.left(1)];
        if (static_cast<int>(campos.size()) != static_cast<int>(r->second.campos.size())) {
            achar(n, reg, QString(), "LAY-CAMPOS",
                  QStringLiteral("%1 campos, o registro tem %2").arg(campos.size()).arg(r->second.campos.size()));
            continue;
        }
        for (int c = 0; c < campos.size(); ++c) {
            const auto [regra, mensagem] = VerificarCampoFiscal(r->second.campos[c], campos[c], l.tabelas);
            if (!regra.isEmpty())
                achar(n, reg, r->second.campos[c].nome, regra.toLatin1().constData(), mensagem);
        }
        if (reg == QLatin1String("0000") && !CnpjValido(campos[1]))
            achar(n, reg, QStringLiteral("CNPJ_CONTRIBUINTE"), "DOC-CNPJ", QStringLiteral("CNPJ inválido"));
        if (reg == QLatin1String("9900"))
            declarados9900[campos[1]] += campos[2].toInt();
        else if (campos.size() == 2 && reg != QLatin1String("0001"))
            contagens[reg] = {n, campos[1].toInt()};
    }
    if (anterior != QLatin1String("9999"))
        achar(0, QString(), QString(), "REG-FIM", QStringLiteral("o arquivo não termina com o registro 9999"));
    const auto conferir = [&](const QString& reg, int esperado) {
        if (!contagens.contains(reg))
            return;
        const auto [linha, declarado] = contagens.value(reg);
        if (declarado != esperado)
            achar(linha, reg, QString(), "CNT-LINHAS",
                  QStringLiteral("declara %1 linhas, o arquivo tem %2").arg(declarado).arg(esperado));
    };
    conferir(QStringLiteral("0990"), porBloco.value(QStringLiteral("0")));
    conferir(QStringLiteral("5990"), porBloco.value(QStringLiteral("5")));
    conferir(QStringLiteral("9990"), porBloco.value(QStringLiteral("9")) - porRegistro.value(QStringLiteral("9999")));
    conferir(QStringLiteral("9999"), static_cast<int>(linhas.size()));
    // 9900 names 0000, 0010 and, when there is one, 5020, each with its count.
    for (const QString& reg : {QStringLiteral("0000"), QStringLiteral("0010"), QStringLiteral("5020")}) {
        const int real = porRegistro.value(reg);
        const int declarado = declarados9900.value(reg, -1);
        if ((real > 0 || declarado >= 0) && declarado != real)
            achar(0, QStringLiteral("9900"), reg, "CNT-9900",
                  QStringLiteral("9900 de %1 declara %2, o arquivo tem %3").arg(reg).arg(declarado).arg(real));
    }
    return achados;
}

} // namespace validador
