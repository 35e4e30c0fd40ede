/*
 * Turns plain item values into decisions for the product screen: which parts show, which fields
 * are required, which messages a save raises, and what prices, CEST and bar code texts come out.
 * Nothing here opens a window or reads a database; callers pass in the record, the switches and
 * the looked-up rows, and get values back. The save check collects steps instead of showing them,
 * so the screen must run them in order and act on each type. The functions share no changing state
 * and may be called in any order.
 */
#include "products/regras_produto.h"

#include "services/funcoes_texto.h"
#include "platform/os/numbers.h"

#include <cmath>

namespace {

using P = ParteTelaProduto;

// A result that no arithmetic gives (a division by a zero cost) is 0.
double finitoOuZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Blanks count as empty, so a field holding only spaces fails a required check just as a null one
// does.
bool vazio(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// An integer code of no row: empty or 0.
bool semCodigo(const QVariant& v)
{
    // toInt gives 0 for text that is not a number, so such text also counts as no code.
    return vazio(v) || v.toInt() == 0;
}

QString obrigatorio(const QString& rotulo)
{
    return rotulo + QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");
}

} // namespace

const QList<QPair<QString, QVariant>>& ValoresNovoItem()
{
    // Built once, on the first call, and kept for the rest of the program, so the returned
    // reference stays valid. Most values are strings, while TIPO_TRATAMENTO_ESPECIFICO is an
    // integer and QUANTIDADE_VENDA a double; keep those types when editing.
    static const QList<QPair<QString, QVariant>> valores{
        {QStringLiteral("INATIVO"), QStringLiteral("1")},
        {QStringLiteral("CONTROLA_LOTE"), QStringLiteral("1")},
        {QStringLiteral("CONTROLA_ESTOQUE"), QStringLiteral("2")},
        {QStringLiteral("GERA_PROGRAMACAO_LOTE"), QStringLiteral("1")},
        {QStringLiteral("NAO_IMPRIMIR_ETIQUETA"), QStringLiteral("1")},
        {QStringLiteral("CLASSIFICACAO_PRODUTO"), QStringLiteral("Acabado")},
        {QStringLiteral("TIPO_MATERIAL"), QStringLiteral("Primário")},
        {QStringLiteral("TIPO_PRODUTO"), QStringLiteral("2")},
        {QStringLiteral("TIPO_MATERIA_PRIMA"), QStringLiteral("1")},
        {QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL"), QStringLiteral("1")},
        {QStringLiteral("USA_ALIQUOTA_DIFERENCIADA"), QStringLiteral("1")},
        {QStringLiteral("VEICULO"), QStringLiteral("1")},
        {QStringLiteral("TIPO_TRATAMENTO_ESPECIFICO"), 0},
        {QStringLiteral("IMPORTADO_SEM_SIMILAR_NACIONAL"), QStringLiteral("1")},
        {QStringLiteral("QUANTIDADE_VENDA"), 0.0},
        {QStringLiteral("PRODUTO_PADRAO"), QStringLiteral("1")},
    };
    return valores;
}

std::vector<EfeitoChaveProduto> EfeitosChavesProduto(const std::function<bool(const char* coluna)>& ativa)
{
    // These four switches each drive more than one effect. Reading them once keeps opposite parts
    // in step: with complemento on, the complement shows and both the reference and the
    // classification hide; percentual and setor likewise choose between two alternatives. The
    // function ativa is used only during this call and is not kept.
    const bool complemento = ativa("USA_COMPLEMENTO_PRODUTO");
    const bool percentual = ativa("USA_PERCENTUAL_LUCRO_PRODUTO");
    const bool setor = ativa("USA_SETOR_COMPOSICAO_PRODUTO");
    const bool exportacao = ativa("UTILIZA_DOCUMENTO_EXPORTACAO");
    // The order in which the screen applies them when it is shown.
    return {
        {P::AbaComposicao, ativa("USA_COMPOSICAO_TECNICA_PRODUTO")},
        {P::AbaListaDesenho, ativa("USA_LISTA_DESENHO_PRODUTO")},
        {P::AbaCodigoBarra, ativa("USA_CODIGO_BARRA_PRODUTO")},
        {P::CampoEstoqueEditavel, !ativa("USA_CODIGO_BARRA_PRODUTO")},
        {P::AbaGradeFornecedor, ativa("UTILIZA_GRADE_FORNECEDOR")},
        {P::AbaGrade, ativa("UTILIZA_GRADE_PRODUTO")},
        {P::AbaCores, ativa("UTILIZA_TABELA_CORES_PRODUTO")},
        {P::AbaProcessos, ativa("INFORMA_PROCESSOS_PRODUTO")},
        {P::CampoComplemento, complemento},
        {P::CampoReferencia, !complemento},
        {P::CampoClassificacao, !complemento},
        {P::ColunaCorProduto, ativa("PERMITE_INFORMAR_COR_PRODUTO")},
        {P::AbaSpedFiscal, ativa("GERA_SPED_FISCAL")},
        {P::AbaFci, ativa("GERA_FCI_PRODUTO")},
        {P::CampoObservacaoFaturamento, ativa("USA_OBS_FATURAMENTO_PRODUTO")},
        {P::CampoPercentualLucro, percentual},
        {P::CampoMarkup, !percentual},
        {P::CampoPallets, ativa("UTILIZA_CHAPAS_PALLETS_OP")},
        {P::AbaDocumentoExportacao, exportacao},
        {P::DescricaoMinusculas, exportacao},
        {P::AbaDescricao, ativa("USA_DESCRICAO_MULTIPLA_PRODUTO")},
        {P::AbaTempoSetor, setor},
        {P::AbaTempoCentroCusto, !setor},
    };
}

AbaProduto AbaDoCampo(CampoProduto campo)
{
    switch (campo) {
    case CampoProduto::Tributo:
    case CampoProduto::ClassificacaoFiscal:
    case CampoProduto::Cest:
        return AbaProduto::Tributacao;
    case CampoProduto::TipoItem:
        return AbaProduto::SpedFiscal;
    // A value added to CampoProduto lands on the header tab unless it gets its own case, and the
    // default keeps the compiler from pointing that out.
    default:
        return AbaProduto::Cabecalho;
    }
}

QSet<CampoProduto> CamposObrigatoriosProduto(const QString& classificacao, const ChavesGravacaoProduto& chaves)
{
    QSet<CampoProduto> campos{CampoProduto::Descricao, CampoProduto::Unidade};
    // The comparison is exact, including case, and matches the one in VerificarGravacaoProduto; a
    // change to either must be made in both, or the red labels and the refusals drift apart. The
    // CEST is not in this set because its need depends on the tributo, not on the classification.
    if (classificacao != QLatin1String("Acabado"))
        return campos;
    campos << CampoProduto::Tributo;
    if (chaves.usaEstrutura)
        campos << CampoProduto::Estrutura;
    else
        campos << CampoProduto::Grupo << CampoProduto::Subgrupo;
    // The save refuses a finished product without its NCM whatever the switches.
    campos << CampoProduto::ClassificacaoFiscal;
    if (chaves.geraSped)
        campos << CampoProduto::TipoItem;
    return campos;
}

std::vector<PassoGravacaoProduto> VerificarGravacaoProduto(const ProdutoEmGravacao& produto,
                                                           const ChavesGravacaoProduto& chaves,
                                                           const std::optional<EstruturaLida>& estrutura,
                                                           const std::optional<NcmLido>& ncm)
{
    using T = PassoGravacaoProduto::Tipo;
    std::vector<PassoGravacaoProduto> passos;
    // Records a step and returns true only for a refusal. Callers can therefore write "condition
    // && passo(...)" to add the message and learn at once whether to return; a question or warning
    // is recorded and the checks carry on.
    const auto passo = [&passos](T tipo, const QString& mensagem, CampoProduto campo) {
        passos.push_back({tipo, mensagem, campo, AbaDoCampo(campo)});
        return tipo == T::Recusa;
    };
    // Nothing is recorded when the field is present, because falta is tested first.
    const auto exigir = [&passo](bool falta, const QString& rotulo, CampoProduto campo) {
        return falta && passo(T::Recusa, obrigatorio(rotulo), campo);
    };

    // The || stops at the first missing field, so the list never holds two refusals: with both
    // empty, only the description is reported.
    if (exigir(vazio(produto.descricao), QStringLiteral("Descrição do Produto"), CampoProduto::Descricao) ||
        exigir(vazio(produto.unidade), QStringLiteral("Unidade do Produto"), CampoProduto::Unidade))
        return passos;

    if (produto.classificacao == QLatin1String("Acabado")) {
        // A structure that was found must be "Analítico" whether or not usaEstrutura is on; the
        // switch only decides, below, if a missing one is refused or if group and subgroup are
        // needed instead.
        if (estrutura && estrutura->tipo.trimmed() != QStringLiteral("Analítico") &&
            passo(T::Recusa,
                  QStringLiteral("A Estrutura ") + estrutura->codigo.trimmed() + QLatin1Char(' ') +
                      estrutura->descricao.trimmed() + QStringLiteral(" do Material é do Tipo ") +
                      estrutura->tipo.trimmed() + QStringLiteral("\r\n") +
                      QStringLiteral("Somente é permitido lançar Estruturas do Tipo Analítico. Verifique..."),
                  CampoProduto::Estrutura))
            return passos;
        if (!chaves.usaEstrutura) {
            if (exigir(semCodigo(produto.grupo), QStringLiteral("Grupo do Produto"), CampoProduto::Grupo) ||
                exigir(semCodigo(produto.subgrupo), QStringLiteral("Subgrupo do Produto"), CampoProduto::Subgrupo))
                return passos;
        } else if (!estrutura &&
                   passo(T::Recusa, QStringLiteral("Estrutura do Material não Informado. Verifique..."),
                         CampoProduto::Estrutura)) {
            return passos;
        }
        if (exigir(vazio(produto.tributo), QStringLiteral("Tributo do Produto"), CampoProduto::Tributo) ||
            exigir(vazio(produto.classificacaoFiscal), QStringLiteral("Classificação Fiscal ( NCM )"),
                   CampoProduto::ClassificacaoFiscal))
            return passos;
        // The situation code: the two characters after the origin.
        const QString cst = produto.tributo.mid(1, 2);
        const bool comCest = !produto.cest.trimmed().isEmpty();
        // Tributo "010" gives "10", which needs a CEST. "000" gives "00", where a filled CEST
        // raises the question. "090" gives "90", which passes with or without one. A tributo too
        // short to hold the code matches none of these.
        const bool substituicao = cst == QLatin1String("10") || cst == QLatin1String("30") ||
                                  cst == QLatin1String("60") || cst == QLatin1String("70");
        if (substituicao && !comCest &&
            passo(T::Recusa,
                  QStringLiteral("CEST do Produto não informado. Preencha o campo para poder salvar o registro..."),
                  CampoProduto::Cest))
            return passos;
        // The result of passo is ignored on purpose: later steps are worked out as if the user
        // answers yes, so the screen must drop them on a no.
        if (!substituicao && cst != QLatin1String("90") && comCest)
            passo(T::Pergunta,
                  QStringLiteral("CEST do Produto informado.") + QStringLiteral("\r\n") +
                      QStringLiteral("O CEST somente deve ser usado em produtos com Substituição Tributária.") +
                      QStringLiteral("\r\n\r\n") + QStringLiteral("Continuar mesmo assim?"),
                  CampoProduto::Cest);
        // Only null counts as missing here, unlike the fields tested with vazio, so the caller
        // must pass null for an empty item type.
        if (chaves.geraSped && produto.tipoItem.isNull() &&
            passo(T::Recusa, obrigatorio(QStringLiteral("Tipo do Item da Mercadoria")), CampoProduto::TipoItem))
            return passos;
    }

    // Applies to every classification, not just finished products. Without a row both checks are
    // skipped.
    if (ncm) {
        if (ncm->inativo.trimmed() == QLatin1String("2") &&
            passo(T::Recusa, MensagemNcmInativo,
                  CampoProduto::ClassificacaoFiscal))
            return passos;
        bool semReducao = true;
        // One nonzero reduction among the six is enough to suppress the warning.
        for (double r : produto.reducoes)
            semReducao = semReducao && r == 0;
        if (ncm->convenio5291.trimmed() == QLatin1String("2") && semReducao)
            passo(T::Aviso,
                  QStringLiteral("A Classificação Fiscal selecionada está configurada para utilizar o Convênio "
                                 "52/91, mas o produto não possui redução de icms. Verifique..."),
                  CampoProduto::ClassificacaoFiscal);
    }
    return passos;
}

double PrecoPelaMargem(double custo, double margem, bool percentual)
{
    // A cost of 10 gives 13 either with a percentage of 30 (0.3 * 10 + 10) or with a markup of
    // 1.3.
    return percentual ? margem / 100.0 * custo + custo : margem * custo;
}

double PrecoVendaPeloCusto(double custo, double markup, double percentualLucro, bool usaPercentual)
{
    return os::roundQuantity(PrecoPelaMargem(custo, usaPercentual ? percentualLucro : markup, usaPercentual));
}

double MargemPelaVenda(double venda, double custo, bool usaPercentual)
{
    // Guards the division. For a sale of 13 and a cost of 10 the result is 30 as a percentage or
    // 1.3 as a markup. Rounding means the trip back may not be exact: 10 over 3 gives 3.333, which
    // yields 9.999.
    if (custo == 0)
        return 0;
    return os::roundQuantity(usaPercentual ? (venda / custo - 1.0) * 100.0 : venda / custo);
}

std::optional<QPair<double, double>> PrecosDoIntervalo(double venda, double intervalo)
{
    // Written as a negation so that NaN is turned away too, along with zero and negatives. A sale
    // of 200 with an interval of 10 gives 180 and 220.
    if (!(intervalo > 0))
        return std::nullopt;
    return QPair<double, double>{os::roundMoney(venda - intervalo / 100.0 * venda),
                                 os::roundMoney(intervalo / 100.0 * venda + venda)};
}

QString NormalizarCest(const QString& texto)
{
    // Testing for no digits before the padding keeps a blank field empty instead of turning it
    // into a code made of zeros. "2803800" becomes "28.038.00".
    const QString lidos = ExtrairDigitos(texto);
    if (lidos.isEmpty())
        return {};
    const QString digitos = CompletarZerosDireita(lidos, 7);
    return digitos.left(2) + QLatin1Char('.') + digitos.mid(2, 3) + QLatin1Char('.') + digitos.mid(5, 3);
}

std::optional<CamposCodigoBarra> LerCamposCodigoBarra(const QString& codigo, const QString& descricaoProduto,
                                                      int largura)
{
    // The exact length makes the fixed positions below valid, at(11) included.
    if (codigo.size() != 12)
        return std::nullopt;
    // Positions count from 0. In "000000120033", numero(5) reads "012" as 12, numero(8) reads
    // "003" as 3 and the last digit 3 picks "G", giving colour "12/3". Leading zeros vanish, and
    // unreadable digits count as 0.
    const auto numero = [&codigo](int inicio) {
        bool ok = false;
        const int n = codigo.mid(inicio, 3).toInt(&ok);
        return ok ? n : 0;
    };
    static const char* const tamanhos[] = {"P", "M", "G", "GG"};
    const QChar digito = codigo.at(11);
    const int t = digito.isDigit() ? digito.digitValue() : 0;
    CamposCodigoBarra c;
    c.tamanho = t >= 1 && t <= 4 ? QString::fromLatin1(tamanhos[t - 1]) : QStringLiteral("X");
    c.corProduto = QString::number(numero(5));
    // A second colour of 0 means none, so the slash is left out.
    if (const int segunda = numero(8); segunda > 0)
        c.corProduto += QLatin1Char('/') + QString::number(segunda);
    const QString sufixo = QLatin1Char(' ') + c.corProduto + QLatin1Char(' ') + c.tamanho;
    QString produto = descricaoProduto.trimmed();
    // With largura 20 and the suffix " 12/3 G" of 7 characters, the product keeps 13. The floor of
    // 0 matters because left() with a negative count returns the whole string; when the suffix
    // alone exceeds largura, it is still kept whole. Trimming again avoids a double space where
    // the cut falls after a word.
    if (largura > 0 && produto.size() + sufixo.size() > largura)
        produto = produto.left(std::max<qsizetype>(0, largura - sufixo.size())).trimmed();
    c.descricao = (produto + sufixo).toUpper();
    return c;
}
