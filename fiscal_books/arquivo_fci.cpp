#include "fiscal_books/arquivo_fci.h"

#include "fiscal_books/funcoes_sped.h"
#include "platform/os/numbers.h"

#include <cmath>

namespace arquivo_fci {

qint64 centesimos(double valor) { return std::llround(valor * 100.0); }

// The fields of a return line: from the sixth character, each one ended by "|".
QStringList campos(const QString& linha)
{
    QStringList r = linha.mid(5).split(QLatin1Char('|'));
    r.removeLast(); // the last piece has no "|" after it
    return r;
}

} // namespace arquivo_fci

std::pair<QDate, QDate> PeriodoMediaVendaFci(const QDate& dataFicha)
{
    const QDate inicio = QDate(dataFicha.year(), dataFicha.month(), 1).addMonths(-1);
    return {inicio, inicio.addMonths(1).addDays(-1)};
}

int FaixaConteudoImportacao(double percentual)
{
    const qint64 c = arquivo_fci::centesimos(percentual);
    if (c <= 4000)
        return 1;
    return c <= 7000 ? 2 : 3;
}

bool MantemNumeroFci(const std::optional<FichaAnteriorFci>& anterior, double percentual)
{
    if (!anterior || anterior->numeroFci.trimmed().isEmpty())
        return false;
    const qint64 antes = arquivo_fci::centesimos(anterior->percentual);
    const qint64 agora = arquivo_fci::centesimos(percentual);
    if (antes == 0 || agora > antes + 500)
        return false;
    return FaixaConteudoImportacao(anterior->percentual) == FaixaConteudoImportacao(percentual);
}

double PercentualConteudoImportacao(double valorConteudo, double valorMedio)
{
    if (valorMedio <= 0)
        return 0;
    return os::roundHalfAway(valorConteudo / valorMedio * 100.0, 2);
}

QString NomeArquivoFci(const QDate& inicio, const QDate& fim)
{
    return QStringLiteral("FCI_") + inicio.toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral("_a_") +
           fim.toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".txt");
}

QByteArray GerarArquivoFci(const EmpresaFci& e, const QList<ProdutoFci>& produtos)
{
    QStringList linhas;
    const auto linha = [&linhas](const QString& tipo, const QStringList& campos = {}) {
        QString l = tipo;
        for (const QString& c : campos)
            l += QLatin1Char('|') + c;
        linhas << l;
    };
    const QString cnpj = ExtrairDigitosSped(e.cnpj);
    const QString nome = FormatarTextoSped(e.nome, 1, 100);
    linha(QStringLiteral("0000"), {cnpj, nome, QStringLiteral("1.0")});
    linha(QStringLiteral("0001"), {QStringLiteral("Texto em caracteres UTF-8: (dígrafo BR)'ção',(dígrafo espanhol-enhe)'ñ',"
                                                  "(trema)'Ü',(ordinais)'ªº',(ligamento s+z alemão)'ß'.")});
    linha(QStringLiteral("0010"),
          {cnpj, nome, FormatarInscricaoEstadualSped(e.cnpj, e.inscricaoEstadual, 1, 14),
           FormatarTextoSped(e.endereco + e.numero, 1, 255), FormatarDigitosSped(e.cep, 1, 8),
           FormatarTextoSped(e.cidade, 1, 100), FormatarTextoSped(e.estado, 1, 2)});
    linha(QStringLiteral("0990"), {QStringLiteral("4")});
    linha(QStringLiteral("5001"));
    for (const ProdutoFci& p : produtos)
        linha(QStringLiteral("5020"),
              {FormatarTextoSped(p.descricao, 1, 255), FormatarNcmSped(p.ncm, 1, 8), QString::number(p.produto), QString(),
               p.unidade, NumeroSped(p.valorMedioVenda), NumeroSped(p.valorConteudoImportacao), NumeroSped(p.percentual)});
    const int novos = static_cast<int>(produtos.size());
    linha(QStringLiteral("5990"), {QString::number(novos + 2)});
    linha(QStringLiteral("9001"));
    linha(QStringLiteral("9900"), {QStringLiteral("0000"), QStringLiteral("1")});
    linha(QStringLiteral("9900"), {QStringLiteral("0010"), QStringLiteral("1")});
    int linhas9900 = 2;
    if (novos > 0) {
        linha(QStringLiteral("9900"), {QStringLiteral("5020"), QString::number(novos)});
        ++linhas9900;
    }
    linha(QStringLiteral("9990"), {QString::number(linhas9900 + 2)});
    linha(QStringLiteral("9999"), {QString::number(novos + linhas9900 + 9)});
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

RetornoFci LerRetornoFci(const QByteArray& conteudo)
{
    RetornoFci r;
    const QStringList linhas = QString::fromUtf8(conteudo).split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        QString l = linhas[i];
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        const QString tipo = l.left(4);
        const int numero = i + 1;
        if (tipo == QLatin1String("0000")) {
            const QStringList c = arquivo_fci::campos(l);
            if (!c.isEmpty()) {
                r.cnpj = ExtrairDigitosSped(c[0]);
                r.linhaCnpj = numero;
            }
            if (c.size() < 5)
                continue;
            const QDate d = QDate::fromString(c[4].left(10), QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid()) {
                r.erros << QStringLiteral("Linha %1: data de recepção inválida (%2).").arg(numero).arg(c[4].left(10));
                continue;
            }
            r.dataInicial = QDate(d.year(), d.month(), 1);
        } else if (tipo == QLatin1String("5020")) {
            const QStringList c = arquivo_fci::campos(l);
            if (c.size() < 9)
                continue;
            bool ok = false;
            const int produto = c[2].trimmed().toInt(&ok);
            const QString fci = c[8].trimmed();
            if (!ok || produto <= 0)
                r.erros << QStringLiteral("Linha %1: código do produto inválido (%2).").arg(numero).arg(c[2]);
            else if (fci.isEmpty() || fci.size() > 50)
                r.erros << QStringLiteral("Linha %1: número da FCI vazio ou com mais de 50 caracteres.").arg(numero);
            else
                r.numeros.append({numero, produto, fci});
        }
    }
    return r;
}
