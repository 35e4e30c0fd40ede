/*
 * Turns the joined rows of an order into the flat list of texts that a print template takes by
 * position. The first row supplies the header and totals, since the order's columns repeat on each
 * row, and then the rows are walked for the item blocks. Most lists are built by appending, so the
 * order of the appends is the contract with the template: one value added or dropped shifts those
 * after it. The purchase order instead writes into a list of fixed length by position number. The
 * helpers in valoresordens read columns by name and settle how null, zero and text values print.
 * The list builders return an empty list when there are no rows.
 */
#include "printing/valores_ordens.h"

#include "printing/divisao_observacao.h"
#include "printing/valores_documentos.h"
#include "services/funcoes_texto.h"
#include "platform/os/numbers.h"

#include <cmath>

namespace valoresordens {

QString txt(const QVariantMap& l, const char* coluna)
{
    return TextoColuna(l, QString::fromLatin1(coluna));
}

QString data(const QVariantMap& l, const char* coluna)
{
    return DataColuna(l, QString::fromLatin1(coluna));
}

// Null, missing and non-numeric columns all read as 0, so a caller that must tell "no value" from
// zero has to ask nulo() first.
double numero(const QVariantMap& l, const char* coluna)
{
    return l.value(QString::fromLatin1(coluna)).toDouble();
}

// A column absent from the map counts as null too, because value() then returns an invalid
// QVariant.
bool nulo(const QVariantMap& l, const char* coluna)
{
    return l.value(QString::fromLatin1(coluna)).isNull();
}

// ",0.000" and the like: grouped thousands, fixed decimals.
QString milhar(const QVariantMap& l, const char* coluna, int decimais)
{
    return FormatarValorMilhar(numero(l, coluna), decimais);
}

// The same for a column of an outer-joined row: empty when it is missing.
QString milharItem(const QVariantMap& l, const char* coluna, int decimais)
{
    // An order without items still brings one row with null item columns; this keeps such a row
    // blank where milhar() would print a zero such as "0,000".
    return nulo(l, coluna) ? QString() : milhar(l, coluna, decimais);
}

// A number as stored: no grouping, no trailing zeros.
QString comoGravado(const QVariantMap& l, const QString& coluna)
{
    const QVariant v = l.value(coluna);
    if (v.isNull())
        return QString();
    // Text that does not parse as a number is printed trimmed instead of turning into 0.
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? TextoNumero(d) : v.toString().trimmed();
}

QString grade(const char* prefixo, int n)
{
    // Builds the numbered column names with two digits: "DIAS_" and 3 give "DIAS_03", "DIAS_" and
    // 10 give "DIAS_10".
    return QString::fromLatin1(prefixo) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString codigoNome(const QVariantMap& l, const char* codigo, const char* nome)
{
    // The separator is fixed, so with both columns null the result is still " - ".
    return txt(l, codigo) + QStringLiteral(" - ") + txt(l, nome);
}

// The day terms above 0 from DIAS_01 on, the first of them required.
QString diasPrazo(const QVariantMap& l, const char* prefixo, int quantos, const QString& separador)
{
    // Without a first term the later ones are ignored, even when they are set. The pointer from
    // qPrintable lives only until the end of the full expression, so it may be passed straight to
    // numero() but not kept in a variable.
    if (!(numero(l, qPrintable(grade(prefixo, 1))) > 0))
        return QString();
    QString t = QString::number(std::llround(numero(l, qPrintable(grade(prefixo, 1)))));
    for (int n = 2; n <= quantos; ++n) {
        // Terms at 0 are skipped without leaving a gap: 30, 0, 90 with "/" gives "30/90 Dias". The
        // test comes before the rounding, so a fraction under one half would print as "0".
        const double d = numero(l, qPrintable(grade(prefixo, n)));
        if (d > 0)
            t += separador + QString::number(std::llround(d));
    }
    return t + QStringLiteral(" Dias");
}

// The 15 size names of the grid (padded to 5), reference, colour and the 15
// quantities as stored.
void gradeItem(QStringList& v, const QVariantMap& i)
{
    // Appends exactly 32 values (15 + 2 + 15), whatever the item has filled in. The callers add
    // their own closing values, two in the service order and one in the "faccao" order, to reach
    // 34 and 33 per item.
    for (int n = 1; n <= 15; ++n)
        v << CompletarEspacosEsquerda(TextoColuna(i, grade("G_TAMANHO_", n)), 5);
    v << txt(i, "I_REFERENCIA") << txt(i, "C_DESCRICAO");
    for (int n = 1; n <= 15; ++n)
        v << comoGravado(i, grade("I_QUANTIDADE_TAMANHO_GRADE_", n));
}

void cabecalhoEmpresa(QStringList& v, const EmitenteDocumento& e)
{
    // Five values, for layouts that open with the company. The service and "faccao" orders put
    // their own number first and list these same fields themselves.
    v << e.instituicao << e.enderecoNumeroBairro() << e.cepCidadeEstado() << e.cnpj << e.ie;
}

} // namespace valoresordens


QString CondicaoPagamentoOrdemMontagem(const QVariantMap& p)
{
    using namespace valoresordens;
    // A missing first term does not stop the later ones, unlike in diasPrazo(). Their separator
    // stays, so 0 followed by 60 gives " / 60 Dias".
    QString t = numero(p, "P_DIAS_01") > 0 ? QString::number(std::llround(numero(p, "P_DIAS_01"))) : QString();
    for (int n = 2; n <= 8; ++n) {
        const double d = numero(p, qPrintable(grade("P_DIAS_", n)));
        if (d > 0)
            t += QStringLiteral(" / ") + QString::number(std::llround(d));
    }
    // With no term above 0 the text stays empty instead of becoming a lone " Dias".
    if (!t.trimmed().isEmpty())
        t += QStringLiteral(" Dias");
    return t;
}

QStringList ValoresOrdemMontagem(const EmitenteDocumento& e, const QList<QVariantMap>& linhas)
{
    using namespace valoresordens;
    QStringList v;
    // Must come before linhas.first(), which is not valid on an empty list.
    if (linhas.isEmpty())
        return v;
    const QVariantMap& p = linhas.first();
    cabecalhoEmpresa(v, e);
    v << e.foneFax(QStringLiteral("/")) << e.emailUsuario;
    v << txt(p, "P_NUMERO") << data(p, "P_EMISSAO") << CompletarEspacosEsquerda(txt(p, "P_NUMERO_PEDIDO"), 20)
      << data(p, "P_PREVISAO_ENTREGA") << CompletarEspacosEsquerda(txt(p, "P_CONTATO"), 20)
      << codigoNome(p, "P_CLIENTE", "CL_NOME")
      << txt(p, "CL_ENDERECO") + QStringLiteral(", N ") + txt(p, "CL_NUMERO_ENDERECO") + QStringLiteral(" - ")
             + txt(p, "CL_BAIRRO")
      << txt(p, "CL_CIDADE") << txt(p, "CL_CNPJ_CPF") << txt(p, "CL_IE_RG") << txt(p, "CL_FONE") << txt(p, "CL_SUFRAMA");
    // The first row is also an item row, so the loop starts from it again. Items begin at value 20
    // and take five each; with two rows the carrier is value 30.
    for (const QVariantMap& i : linhas)
        v << txt(i, "PR_UNIDADE") << txt(i, "PR_REFERENCIA") << milharItem(i, "I_QUANTIDADE", 3)
          << txt(i, "PR_DESCRICAO") << txt(i, "I_LOTE");
    v << codigoNome(p, "P_TRANSPORTADORA", "TR_NOME") << txt(p, "TR_FONE") << txt(p, "MF_DESCRICAO")
      << codigoNome(p, "P_REDESPACHO", "RE_NOME") << txt(p, "P_OBSERVACAO_01") << txt(p, "P_OBSERVACAO_02")
      << txt(p, "P_OBSERVACAO_03")
      << CompletarEspacosEsquerda(os::formatNumber(numero(p, "P_VOLUME"), 0, false), 10) << milhar(p, "P_CUBAGEM", 3)
      << milhar(p, "P_PESO_BRUTO", 3) << milhar(p, "P_PESO_LIQUIDO", 3);
    // The number of remark lines varies, so they have to stay last: a value placed after them
    // would have no fixed place.
    v << DividirObservacao(TextoColuna(p, QStringLiteral("P_OBSERVACAO_PRODUCAO")), 62, 5);
    return v;
}

QString PercentualDescontoControleInterno(double desconto, double total)
{
    using namespace valoresordens;
    // The base is the price before the discount: 5 off with a total of 95 gives 5 * 100 / 100,
    // padded to " 5,00". A zero base, also when the two amounts cancel out, or a non-finite one
    // returns empty text before the division.
    const double base = desconto + total;
    if (base == 0 || !std::isfinite(base))
        return QString();
    return CompletarEspacosEsquerda(FormatarValorMilhar(desconto * 100.0 / base, 2), 5);
}

QStringList ValoresControleInterno(const EmitenteDocumento& e, const QDate& hoje, const QList<QVariantMap>& linhas,
                                   const QList<QVariantMap>& titulos)
{
    using namespace valoresordens;
    QStringList v;
    if (linhas.isEmpty())
        return v;
    const QVariantMap& c = linhas.first();
    const QString numeroEndereco = txt(c, "NUMERO_ENDERECO_CLIENTE");
    // The value "2" replaces the day terms altogether, whatever the DIAS columns hold. Otherwise
    // up to ten terms are read here, against eight in the purchase order.
    const QString condicao = txt(c, "VENDA_CARTAO_CREDITO") == QLatin1String("2")
                                 ? QStringLiteral("Cartao")
                                 : diasPrazo(c, "DIAS_", 10, QStringLiteral("/"));
    v << txt(c, "NUMERO") << codigoNome(c, "CLIENTE", "NOME_CLIENTE")
      << txt(c, "ENDERECO_CLIENTE") + (numeroEndereco.isEmpty() ? QString() : QStringLiteral(", ") + numeroEndereco)
             + QStringLiteral(" - ") + txt(c, "BAIRRO_CLIENTE")
      << txt(c, "CEP_CLIENTE") + QStringLiteral("  ") + txt(c, "NOME_CIDADE_CLIENTE") + QStringLiteral(" - ")
             + txt(c, "ESTADO_CLIENTE")
      << txt(c, "CNPJ_CPF_CLIENTE") << txt(c, "IE_RG_CLIENTE") << txt(c, "FONE_CLIENTE") << condicao
      << txt(c, "CONTATO") << codigoNome(c, "REPRESENTANTE", "NOME_REPRESENTANTE")
      << txt(c, "DESCRICAO_INSTRUCAO_COBRANCA") << e.cidade + QStringLiteral(", ") + FormatarDataExtenso(hoje);
    // Eight values per row, starting at value 13. The columns read through milharItem() stay blank
    // on a row without an item.
    for (const QVariantMap& i : linhas)
        v << txt(i, "PRODUTO") << txt(i, "REFERENCIA") << txt(i, "DESCRICAO_PRODUTO") << txt(i, "UNIDADE_PRODUTO")
          << milharItem(i, "QUANTIDADE", 3) << milharItem(i, "VALOR", 2) << milharItem(i, "TOTAL_ITEM", 2)
          << txt(i, "LOTE");
    v << PercentualDescontoControleInterno(numero(c, "VALOR_DESCONTO"), numero(c, "TOTAL_PEDIDO"));
    // The order of this list is the order of printing, and each amount takes one value.
    for (const char* coluna : {"VALOR_DESCONTO", "VALOR_FRETE", "VALOR_DESPESA", "VALOR_SEGURO"})
        v << CompletarEspacosEsquerda(milhar(c, coluna, 2), 7);
    v << milhar(c, "QUANTIDADE_TOTAL", 3) << milhar(c, "TOTAL_PRODUTO", 2) << txt(c, "C_ESPECIE")
      << QString(18, QLatin1Char('_')) << milhar(c, "TOTAL_PEDIDO", 2);
    // Titles follow the remark, so it must fill the same number of values however short it is.
    // With two items the header, items, totals and remark take 12 + 16 + 10 + 3 values, and the
    // first title starts at value 42.
    v << LinhasObservacao(TextoColuna(c, QStringLiteral("OBSERVACAO")), 119, 3);
    for (const QVariantMap& t : titulos)
        v << txt(t, "SEQ") << data(t, "EMISSAO") << data(t, "VENCIMENTO") << txt(t, "DIAS") << milhar(t, "VALOR", 2);
    // Stands in for one title, so the list is equally long with no title and with one, and the
    // signature runs keep their place.
    if (titulos.isEmpty())
        v << QString() << QString() << QString() << QString() << QString();
    v << QString(20, QLatin1Char('_')) << QString(20, QLatin1Char('_'));
    return v;
}

QList<QVariantMap> ItensPedidoCompra(const QList<QVariantMap>& linhas)
{
    using namespace valoresordens;
    QList<QVariantMap> itens;
    // Keeps the rows' order. Both the fit count and the value list go through this filter, so they
    // agree on which rows are items.
    for (const QVariantMap& l : linhas)
        if (!nulo(l, "I_SEQ"))
            itens << l;
    return itens;
}

namespace valoresordens {

int tamanhoBlocoPedidoCompra(const QVariantMap& item)
{
    // The text is trimmed first, so a thickness of only spaces counts as none and the item takes
    // the short block.
    return txt(item, "M_ESPESSURA_TECNICA").isEmpty() ? 11 : 22;
}

} // namespace valoresordens

int ItensCabemPedidoCompra(const QList<QVariantMap>& linhas)
{
    using namespace valoresordens;
    int cabem = 0;
    // Positions 21 to 295 are 275 places: 25 short blocks, or 12 long ones and one short. This
    // walk has to match the one in ValoresPedidoCompra, or the count would no longer tell what is
    // printed.
    int s = PrimeiraPosicaoItemPedidoCompra;
    for (const QVariantMap& i : ItensPedidoCompra(linhas)) {
        const int tamanho = tamanhoBlocoPedidoCompra(i);
        // The last position of a block is s + tamanho - 1. Counting ends at the first item that
        // does not fit, even if a shorter one after it would.
        if (s + tamanho - 1 > UltimaPosicaoItemPedidoCompra)
            break;
        s += tamanho;
        ++cabem;
    }
    return cabem;
}

QStringList ValoresPedidoCompra(const EmitenteDocumento& e, const QDateTime& agora, const QList<QVariantMap>& linhas)
{
    using namespace valoresordens;
    // Starts as 314 empty texts, so positions that nothing below writes print blank.
    QStringList v(314);
    if (linhas.isEmpty())
        return {};
    const QVariantMap& p = linhas.first();
    // Positions are 1-based as in the template. One outside the list is dropped silently, so a
    // block that grows past the end loses values without an error.
    const auto definir = [&v](int posicao, const QString& valor) {
        if (posicao >= 1 && posicao <= v.size())
            v[posicao - 1] = valor;
    };
    // Exactly 20 values, filling the positions up to the first item at 21. One more would be
    // overwritten by the first item.
    const QStringList cabecalho{e.instituicao,
                                e.enderecoNumeroBairro(),
                                txt(p, "P_NUMERO"),
                                e.cepCidadeEstado(),
                                e.cnpj,
                                e.ie,
                                data(p, "P_EMISSAO"),
                                e.foneFax(QStringLiteral(" / ")),
                                agora.time().toString(QStringLiteral("hh:mm:ss")),
                                e.emailUsuario,
                                codigoNome(p, "P_FORNECEDOR", "NOME_FORNECEDOR"),
                                txt(p, "P_CONTATO"),
                                txt(p, "ENDERECO_FORNECEDOR"),
                                txt(p, "CIDADE_FORNECEDOR"),
                                txt(p, "CNPJ_CPF_FORNECEDOR"),
                                txt(p, "IE_RG_FORNECEDOR"),
                                txt(p, "FONE_FORNECEDOR"),
                                txt(p, "FAX_FORNECEDOR"),
                                diasPrazo(p, "P_DIAS_", 8, QStringLiteral(" / ")),
                                data(p, "P_DATA_EMBARQUE")};
    for (int k = 0; k < cabecalho.size(); ++k)
        definir(k + 1, cabecalho[k]);
    double quilos = 0;
    int s = PrimeiraPosicaoItemPedidoCompra;
    int ordem = 0;
    for (const QVariantMap& i : ItensPedidoCompra(linhas)) {
        // Only items consumed in kilograms add to the weight in the footer; the unit is compared
        // without regard to case.
        if (txt(i, "UNIDADE_CONSUMO").toUpper() == QLatin1String("KG"))
            quilos += numero(i, "I_QUANTIDADE_CONSUMO");
        const int tamanho = tamanhoBlocoPedidoCompra(i);
        if (s + tamanho - 1 > UltimaPosicaoItemPedidoCompra)
            break; // refused by the caller before it prints
        // Eleven values, the length of a short block. Null amounts print as zeros here, since rows
        // without an item were filtered out before.
        const QStringList bloco{QString::number(++ordem),
                                milhar(i, "I_QUANTIDADE_COMPRA", 3),
                                txt(i, "UNIDADE_COMPRA"),
                                txt(i, "I_MATERIA_PRIMA"),
                                txt(i, "DESCRICAO_MATERIA_PRIMA"),
                                milhar(i, "I_QUANTIDADE_CONSUMO", 3),
                                txt(i, "UNIDADE_CONSUMO"),
                                milhar(i, "I_VALOR", 4),
                                milhar(i, "I_TOTAL", 2),
                                milhar(i, "M_IPI", 2),
                                milhar(i, "I_VALOR_IPI", 2)};
        for (int k = 0; k < bloco.size(); ++k)
            definir(s + k, bloco[k]);
        // A long block at 21 fills 21 to 31 with the common values and 36 with the thickness; the
        // rest up to 42 stays blank and the next item starts at 43.
        if (tamanho == 22)
            definir(s + 15, txt(i, "M_ESPESSURA_TECNICA"));
        s += tamanho;
    }
    // Read below with value(), which gives empty text for a line that is not there.
    const QStringList observacao = LinhasObservacao(TextoColuna(p, QStringLiteral("P_OBSERVACAO")), 62, 2);
    // These 19 values go to 296 through 314, the end of the list. Another one would be dropped by
    // definir() unless the list is made longer.
    const QStringList rodape{FormatarValorMilhar(quilos, 3),
                             milhar(p, "P_TOTAL_MATERIA_PRIMA", 2),
                             milhar(p, "P_VALOR_IPI", 2),
                             milhar(p, "P_TOTAL", 2),
                             codigoNome(p, "P_TRANSPORTADORA", "NOME_TRANSPORTADORA"),
                             txt(p, "FONE_TRANSPORTADORA"),
                             txt(p, "DESCRICAO_TIPO_FRETE"),
                             observacao.value(0),
                             observacao.value(1),
                             txt(p, "P_LOTES_APLICACAO"),
                             FormatarValor(numero(p, "P_TAXA_FINANCEIRA")),
                             codigoNome(p, "P_NATUREZA_OPERACAO", "DESCRICAO_NATUREZA_OPERACAO"),
                             FormatarValor(numero(p, "P_ALIQUOTA_ICMS")),
                             codigoNome(p, "P_REPRESENTANTE", "NOME_REPRESENTANTE"),
                             txt(p, "FONE_REPRESENTANTE"),
                             txt(p, "FAX_REPRESENTANTE"),
                             txt(p, "CELULAR_REPRESENTANTE"),
                             CentralizarTexto(e.nomeUsuario, 30),
                             CentralizarTexto(e.departamentoUsuario, 30)};
    for (int k = 0; k < rodape.size(); ++k)
        definir(UltimaPosicaoItemPedidoCompra + 1 + k, rodape[k]);
    return v;
}

QString CondicaoPagamentoPedidoCompra(const QVariantMap& p)
{
    using namespace valoresordens;
    QStringList dias;
    // Any term counts here, not just those after a filled first one: 0 then 60 gives "60 Dias",
    // where diasPrazo() returns nothing. The columns also lack the "P_" prefix that the printed
    // list reads.
    for (int n = 1; n <= 8; ++n) {
        const double d = numero(p, qPrintable(grade("DIAS_", n)));
        if (d > 0)
            dias << QString::number(std::llround(d));
    }
    QString t = dias.isEmpty() ? QString() : dias.join(QLatin1Char('/')) + QStringLiteral(" Dias");
    const QString condicao = txt(p, "CONDICAO_PAGAMENTO");
    // The dash is added only between two parts, so a condition without day terms stands alone.
    if (!condicao.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral(" - ")) + condicao;
    return t;
}

QStringList ValoresOrdemServico(const EmitenteDocumento& e, const QList<QVariantMap>& linhas)
{
    using namespace valoresordens;
    QStringList v;
    if (linhas.isEmpty())
        return v;
    const QVariantMap& o = linhas.first();
    // The order number is filled with zeros to eight digits, so 123 becomes "00000123".
    v << CompletarZerosEsquerda(txt(o, "O_NUMERO"), 8) << e.instituicao << e.enderecoNumeroBairro()
      << e.cepCidadeEstado() << e.cnpj << e.ie << data(o, "O_EMISSAO") << e.foneFax(QStringLiteral("/"))
      << e.emailUsuario << codigoNome(o, "O_FORNECEDOR", "F_NOME") << txt(o, "F_CONTATO_VENDA")
      << txt(o, "F_ENDERECO_BAIRRO") << txt(o, "F_CEP_CIDADE_ESTADO") << txt(o, "F_CNPJ_CPF") << txt(o, "F_IE_RG")
      << txt(o, "F_FONE") << txt(o, "F_FAX");
    // Each item takes 34 values after the 17 of the header; with two items the totals are values
    // 86 and 87 and the remark starts at 88.
    for (const QVariantMap& i : linhas) {
        gradeItem(v, i);
        v << milharItem(i, "I_VALOR", 3) << milharItem(i, "I_QUANTIDADE", 3);
    }
    v << milhar(o, "O_TOTAL", 3) << milhar(o, "O_QUANTIDADE", 3);
    v << DividirObservacao(TextoColuna(o, QStringLiteral("O_OBSERVACAO")), 60, 4);
    return v;
}

QStringList ValoresOrdemProducaoMadeira(const EmitenteDocumento& e, const QList<QVariantMap>& linhas)
{
    using namespace valoresordens;
    QStringList v;
    if (linhas.isEmpty())
        return v;
    cabecalhoEmpresa(v, e);
    v << e.foneFax(QStringLiteral("/")) << e.emailUsuario << txt(linhas.first(), "O_NUMERO_ORDEM_PRODUCAO");
    double total = 0;
    for (const QVariantMap& i : linhas) {
        // The total is summed from the rows, not read from an order column; a null quantity prints
        // blank and adds 0. Quantities 1.5 and 2 end as "3,500".
        total += numero(i, "I_QUANTIDADE");
        v << txt(i, "I_PRODUTO") << txt(i, "DESCRICAO_PRODUTO") << txt(i, "PR_UNIDADE")
          << milharItem(i, "I_QUANTIDADE", 3);
    }
    v << FormatarValorMilhar(total, 3);
    return v;
}

QStringList ValoresOrdemProducaoFaccao(const EmitenteDocumento& e, const QList<QVariantMap>& linhas)
{
    using namespace valoresordens;
    QStringList v;
    if (linhas.isEmpty())
        return v;
    const QVariantMap& o = linhas.first();
    v << txt(o, "O_NUMERO_ORDEM_PRODUCAO") << e.instituicao << e.enderecoNumeroBairro() << e.cepCidadeEstado()
      << e.cnpj << e.ie << data(o, "O_EMISSAO") << e.foneFax(QStringLiteral("/")) << e.emailUsuario
      << txt(o, "O_TIPO_TECIDO") << comoGravado(o, QStringLiteral("O_QUANTIDADE_FOLHAS"));
    // Each item takes 33 values, the grid and its quantity without a price. The total after the
    // loop comes from the order's own O_QUANTIDADE column, not from a sum of the items.
    for (const QVariantMap& i : linhas) {
        gradeItem(v, i);
        v << milharItem(i, "I_QUANTIDADE", 3);
    }
    // ",00": whole units, at least two digits.
    v << CompletarZerosEsquerda(FormatarValorMilhar(numero(o, "O_QUANTIDADE"), 0), 2);
    v << DividirObservacao(TextoColuna(o, QStringLiteral("O_OBSERVACAO")), 60, 4);
    return v;
}
