/*
 * Checks and calculations on plain texts and numbers, with no table or file touched and no state
 * kept between calls. The masks work on the digits or fixed positions of a text, and an empty
 * optional tells the caller that the input does not fit the rule or needs no change. Commissions
 * and producer shares are rounded to three decimals, while the titles of a period are split in
 * cents and their commission is taken from the corrected values. The last functions recognise
 * invoice XML, build its path, and choose and log the pairs of a registry merge.
 */
#include "maintenance/reparos_regras.h"

#include "platform/os/numbers.h"
#include "services/funcoes_texto.h"

#include <QDir>
#include <QRegularExpression>

#include <cmath>

namespace {

// inicio counts from 0. A text that ends before inicio gives an empty piece, so a short code
// counts as blank there.
bool emBrancoOuAusente(const QString& texto, int inicio, int tamanho)
{
    return texto.mid(inicio, tamanho).trimmed().isEmpty();
}

} // namespace

QString FormatarTelefone(const QString& texto)
{
    const QString d = ExtrairDigitos(texto);
    // Positions count from 1 and both ends are included: p(3, 5) is the third to the fifth digit.
    const auto p = [&d](int de, int ate) { return d.mid(de - 1, ate - de + 1); };
    switch (d.size()) {
    case 0:
        return QStringLiteral("(   )     -    ");
    case 7:
        return QStringLiteral("(   )  ") + p(1, 3) + '-' + p(4, 7);
    case 8:
        return QStringLiteral("(   ) ") + p(1, 4) + '-' + p(5, 8);
    case 9:
        return QStringLiteral("(0") + p(1, 2) + QStringLiteral(")  ") + p(3, 5) + '-' + p(6, 9);
    case 10:
        // Ten digits can be read two ways. Without a leading 0 they are a two-digit area code and
        // eight digits: 1133334444 gives "(011) 3333-4444". With it, the area code has three
        // digits and the number seven: 0113334444 gives "(011)  333-4444", where the extra blank
        // keeps the 15 characters.
        if (d.at(0) != QLatin1Char('0'))
            return QStringLiteral("(0") + p(1, 2) + QStringLiteral(") ") + p(3, 6) + '-' + p(7, 10);
        return QStringLiteral("(") + p(1, 3) + QStringLiteral(")  ") + p(4, 6) + '-' + p(7, 10);
    case 11:
        return QStringLiteral("(") + p(1, 3) + QStringLiteral(") ") + p(4, 7) + '-' + p(8, 11);
    default:
        return texto;
    }
}

QString MascararCep(const QString& texto)
{
    QString d = ExtrairDigitos(texto);
    if (d.isEmpty())
        return QString();
    // Pads and also cuts, as the last argument allows truncation: "12345" becomes 12345000 and
    // then "12.345-000", and digits after the eighth are dropped.
    d = d.leftJustified(8, QLatin1Char('0'), true);
    return d.left(2) + '.' + d.mid(2, 3) + '-' + d.mid(5, 3);
}

QString MascararCnpjCpf(const QString& texto)
{
    const QString d = ExtrairDigitos(texto);
    if (d.size() == 11)
        return FormatarCpf(d);
    if (d.size() == 14)
        return FormatarCnpj(d);
    return d;
}

std::optional<QString> MascararCodigoPlanoContas(const QString& codigo)
{
    // Characters 4, 7 and 10 start levels 2, 3 and 4.
    if (emBrancoOuAusente(codigo, 3, 20))
        return codigo + QStringLiteral("  .  .  .");
    // The tests go from the lowest level up, so here level 2 is known to be filled. "01.02." gains
    // two blank levels and reaches 12 characters, the least CompletarNivel5PlanoContas accepts.
    if (emBrancoOuAusente(codigo, 6, 20))
        return codigo + QStringLiteral("  .  .");
    if (emBrancoOuAusente(codigo, 9, 20))
        return codigo + QStringLiteral("  .");
    return std::nullopt;
}

std::optional<QString> CompletarNivel5PlanoContas(const QString& codigo)
{
    if (codigo.size() < MinimoCodigoNivel5 || codigo.size() >= 15)
        return std::nullopt;
    return codigo.leftJustified(15, QLatin1Char(' '));
}

// Each pass takes one line off the front of t, so the lines must be filled in order. Once t is
// used up, the remaining lines and resto are empty.
ObservacaoDividida DividirObservacao(const QString& texto)
{
    ObservacaoDividida r;
    QString t = texto;
    for (QString& linha : r.linhas) {
        // The first line break: CR LF, or the lone line feed typed here.
        int tamanho = 0;
        const qsizetype p = PosicaoQuebraLinha(t, 0, &tamanho);
        // The break itself goes into no line: with CR LF at position 10, the line takes characters
        // 0 to 9 and the text goes on at 12.
        if (p >= 0 && p < TamanhoLinhaObservacao) {
            linha = t.left(p);
            t = t.mid(p + tamanho);
        } else {
            linha = t.left(TamanhoLinhaObservacao);
            t = t.mid(TamanhoLinhaObservacao);
        }
    }
    r.resto = t;
    return r;
}

double PercentualComissaoItens(double totalProduto, double comissaoItens)
{
    if (totalProduto == 0)
        return 0;
    // With products of 200 and item commissions of 10: 100 - 190 / 200 x 100 = 5 %.
    return os::roundStored(100.0 - (totalProduto - comissaoItens) / totalProduto * 100.0, 3);
}

double ComissaoRealTitulo(double totalProduto, double desconto, double percentual, double total)
{
    if (total == 0)
        return 0;
    // Restates the percentage on the document's total, so that applying it to the titles gives the
    // commission due on the products. Products 1000, discount 100, 5 % and total 1000 give 45,
    // that is 4.5 % of the total.
    return os::roundStored((totalProduto - desconto) * percentual / 100.0 / total * 100.0, 3);
}

double ValorComissaoFatura(double valorTitulo, double comissaoReal)
{
    return os::roundStored(valorTitulo * comissaoReal / 100.0, 3);
}

// The result is not rounded. Under Simples Nacional neither icmsItem nor the ICMS and PIS/COFINS
// components enter the sum; otherwise ipi is the one left out.
double CustoUltimaCompra(const ComponentesCompra& c, double icmsItem, bool simplesNacional)
{
    if (simplesNacional)
        return c.preco + c.ipi + c.substituicao + c.frete + c.conhecimentoFrete + c.outrasDespesas - c.desconto -
               c.descontoTotal;
    const double icms = icmsItem > 0 ? icmsItem : c.icms;
    return c.preco - c.substituicao - icms + c.frete + c.conhecimentoFrete + c.outrasDespesas - c.desconto -
           c.descontoTotal - c.pisCofins;
}

std::vector<double> RatearValorProdutor(double valorProdutor, double totalProduto, const std::vector<double>& itens)
{
    // One share per item in the same order, so the caller can match them by index. The shares need
    // not add up to the value: 10 over three items of 100 gives 3.333 each, 9.999 in all.
    std::vector<double> r(itens.size(), 0.0);
    if (totalProduto == 0 || itens.empty())
        return r;
    // Each item its own share: a remainder put on the last one goes negative
    // or out of proportion when the items do not add up to the total.
    for (size_t i = 0; i < itens.size(); ++i)
        r[i] = os::roundStored(valorProdutor / totalProduto * itens[i], 3);
    return r;
}

std::optional<QString> MascararChaveAcesso(const QString& chave)
{
    const QString c = chave.trimmed();
    // Only the length is tested, not that the characters are digits. A masked key has 54
    // characters with its ten blanks, so a second run leaves it alone.
    if (c.size() != 44)
        return std::nullopt;
    QStringList grupos;
    for (int i = 0; i < 44; i += 4)
        grupos << c.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

std::optional<QString> MascararClassificacaoFiscal(const QString& classificacao)
{
    const QString v = classificacao.trimmed();
    if (v.isEmpty())
        return QStringLiteral("9999.99.99");
    if (v.size() > 8 || ExtrairDigitos(v) != v)
        return std::nullopt;
    // A group past the end of the text is filled wholly with zeros: "84713" gives "8471.30.00".
    const auto grupo = [&v](int inicio, int tamanho) { return v.mid(inicio, tamanho).leftJustified(tamanho, QLatin1Char('0')); };
    return grupo(0, 4) + QLatin1Char('.') + grupo(4, 2) + QLatin1Char('.') + grupo(6, 2);
}

bool ClassificacaoFormatoAntigo(const QString& cadastro)
{
    return cadastro.size() >= 5 && cadastro.at(4) == QLatin1Char('.');
}

std::vector<TituloPeriodo> TitulosPeriodo(double total, const std::vector<int>& dias, const QString& tipoComissao,
                                          double comissao)
{
    std::vector<TituloPeriodo> titulos;
    // seq comes from the titles made so far, so skipped days leave no gap: 30, 0, 60 give title 1
    // at 30 days and title 2 at 60.
    for (int d : dias)
        if (d > 0)
            titulos.push_back({static_cast<int>(titulos.size()) + 1, d});
    if (titulos.empty())
        return titulos;
    const double parte = os::roundHalfAway(total / static_cast<double>(titulos.size()), 2);
    double soma = 0;
    for (TituloPeriodo& t : titulos) {
        t.valor = parte;
        soma += parte;
    }
    // The difference can go either way: 100 in three gives 33.34, 33.33, 33.33, and 200 in three
    // gives 66.66, 66.67, 66.67. The outer rounding removes the binary residue of the sum.
    titulos.front().valor = os::roundHalfAway(parte + (os::roundHalfAway(total, 2) - soma), 2);
    // Runs after the first title's value is corrected, so its commission is taken from the final
    // value.
    for (TituloPeriodo& t : titulos) {
        if (comissao <= 0)
            continue;
        if (tipoComissao == QLatin1String("Fatura")) {
            t.valorComissao = os::roundStored(comissao / 100.0 * t.valor, 3);
            t.statusComissao = QStringLiteral("Creditado");
        } else if (tipoComissao == QString::fromUtf8("Liquidação 1ª Parcela") && t.seq == 1) {
            // The status stays empty here; only "Fatura" marks the commission as credited.
            t.valorComissao = os::roundStored(comissao / 100.0 * t.valor, 3);
        }
    }
    return titulos;
}

std::optional<QString> ChaveAcessoXml(const QString& xml)
{
    static const QString marcador = QStringLiteral("Id=\"NFe");
    const qsizetype inicio = xml.indexOf(marcador);
    if (inicio < 0)
        return std::nullopt;
    // mid gives fewer characters when the text ends early, hence the length test as well as the
    // digit test. Only the first marker is looked at.
    const QString chave = xml.mid(inicio + marcador.size(), 44);
    if (chave.size() != 44 || ExtrairDigitos(chave) != chave)
        return std::nullopt;
    return chave;
}

bool XmlComProtocoloAutorizacao(const QString& xml)
{
    // Accepts a namespace prefix, and the blank or ">" after the name keeps out longer element
    // names.
    static const QRegularExpression protocolo(QStringLiteral("<(\\w+:)?protNFe[\\s>]"));
    return protocolo.match(xml).hasMatch();
}

QString CaminhoXmlAutorizado(const QString& pastaServidor, int empresa, const QString& chave)
{
    // Characters 3 to 6 of the key are year and month: a key starting 351305 goes to folder
    // 201305. The company is padded to three digits.
    return QDir(pastaServidor).filePath(QStringLiteral("NF-e/Empresa_%1/20%2/NFe/%3-nfe.xml")
                                            .arg(empresa, 3, 10, QLatin1Char('0'))
                                            .arg(chave.mid(2, 4), chave));
}

bool CnpjCpfUnificavel(const QString& cnpjCpf)
{
    static const QString ponto = QStringLiteral(".") + QString(17, QLatin1Char(' '));
    return !cnpjCpf.trimmed().isEmpty() && cnpjCpf != QLatin1String("000.000.000-00") &&
           cnpjCpf != QLatin1String("00.000.000/0000-00") && cnpjCpf != ponto;
}

std::optional<int> ParceiroJuncao(int codigo, const QList<int>& codigosOutraEmpresa)
{
    // The whole list is searched for the same code before the first is taken: code 7 against 3 and
    // 7 gives nothing, against 3 and 9 it gives 3.
    if (codigosOutraEmpresa.isEmpty() || codigosOutraEmpresa.contains(codigo))
        return std::nullopt;
    return codigosOutraEmpresa.first();
}

QString NomeLogJuncao(const QString& prefixo, const QDateTime& inicio)
{
    // The name goes down to the minute only, so runs started within the same minute get the same
    // one.
    return prefixo + inicio.toString(QStringLiteral("dd-MM-yyyy_hh-mm")) + QStringLiteral(".txt");
}

QString LinhaLogJuncao(const QString& rotulo, int empresaVarrida, int codigo, int outraEmpresa, int outro, int novo)
{
    return QStringLiteral("%1 Empresa %2 = %3 - %1 Empresa %4 = %5 - Para Cadastro = %6")
        .arg(rotulo)
        .arg(empresaVarrida, 2, 10, QLatin1Char('0'))
        .arg(codigo)
        .arg(outraEmpresa, 2, 10, QLatin1Char('0'))
        .arg(outro)
        .arg(novo);
}
