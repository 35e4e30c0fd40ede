#include "purchase_invoice/regras_item_entrada.h"
#include "services/mensagens.h"

#include "services/numeracao.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "platform/os/numbers.h"

#include <QStringList>

#include <functional>

namespace regras_item_entrada {

namespace {
} // namespace

double CalcularTotalItem(double quantidadeCompra, double valor) { return os::roundMoney(quantidadeCompra * valor); }

double TotalLiquidoItem(double total, double desconto) { return total - desconto; }

BaseValor PisCofins(double aliquota, double totalLiquido)
{
    if (!(aliquota > 0))
        return {};
    const double base = os::roundMoney(totalLiquido);
    return {base, os::roundMoney(base / 100 * aliquota)};
}

BaseValor Icms(double aliquota, double totalLiquido, double valorIpi, double despesaRateada, bool ipiNaBase)
{
    if (!(aliquota > 0))
        return {};
    const double base = os::roundMoney(totalLiquido + (ipiNaBase ? valorIpi : 0) + despesaRateada);
    return {base, os::roundMoney(base / 100 * aliquota)};
}

BaseValor Ipi(double aliquota, double totalLiquido, double despesaRateada)
{
    if (!(aliquota > 0))
        return {};
    const double base = os::roundMoney(totalLiquido + despesaRateada);
    return {base, os::roundMoney(base / 100 * aliquota)};
}

double PrecoVenda(double percentualLucro, double valor) { return os::roundMoney(percentualLucro / 100 * valor + valor); }

double PercentualLucro(double precoVenda, double valor)
{
    return valor > 0 ? os::roundMoney((precoVenda / valor - 1) * 100) : 0.0;
}

AceiteMaterial ConferirMaterial(const ProdutoItem& p, bool naoFiltrarTipoProduto, bool geraSpedFiscal)
{
    const QString item = QStringLiteral("O Item  ") + p.descricao;
    if (!p.existe || p.cadastro < 1)
        return {};
    if (p.cadastro == 1)
        return {false, RecusaItemLivreEntrada(p.descricao, QLatin1Char('\r'))};
    if (p.inativo != QLatin1String("1"))
        return {false, p.inativo == QLatin1String("2") ? item + QStringLiteral("  está inativo.") : QString()};
    if (!naoFiltrarTipoProduto && p.tipoMateriaPrima != QLatin1String("2"))
        // A sale coming back brings a product: the entry takes one where its
        // nature says so.
        return {false, item + QStringLiteral("\r não está cadastrado como Material.\rPressione a Tecla F4 para "
                                             "Selecionar outro Material.\rUm Produto (a devolução de uma venda) é "
                                             "lançado quando a Natureza de Operação da Nota Fiscal tem marcado "
                                             "\"Não Filtrar Tipo de Produto/Material\"") +
                           NaTela({QStringLiteral("Outras Opções")}, QStringLiteral("Cadastro da Natureza de Operação...")) +
                           QLatin1Char('.')};
    if (!geraSpedFiscal)
        return {true, {}};
    bool ok = false;
    const int tipo = p.tipoItemProduto.trimmed().toInt(&ok);
    if (ok && ((tipo >= 7 && tipo <= 10) || tipo == 99))
        return {true, {}};
    const bool temNcm = !p.classificacaoFiscal.trimmed().isEmpty();
    if (ok && tipo >= 0 && tipo <= 6 && temNcm)
        return {true, {}};
    if (ok && tipo >= 0 && tipo <= 6)
        return {false, item + QStringLiteral("  Não possui Código do NCM Cadastrado.")};
    if (!temNcm)
        return {false, item + QStringLiteral("  Não possui Código do NCM Cadastrado.")};
    if (p.tipoItemProduto.trimmed().isEmpty())
        return {false, item + QStringLiteral("  Não possui o Tipo do Item Cadastrado.")};
    return {false, item + QStringLiteral("  possui o Tipo do Item Inválido.")};
}

bool CodigoSimplesNacional(const QString& tributoIcms) { return tributoIcms.trimmed().size() == 4; }

std::vector<Recusa> ConferirItem(const DadosItem& d)
{
    std::vector<Recusa> r;
    const auto recusa = [&](const QString& m, Campo c) { r.push_back({m, c, false}); };
    const auto pergunta = [&](const QString& m, Campo c) { r.push_back({m, c, true}); };

    if (d.statusNota == nota_compra::Lancada)
        recusa(QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(d.statusNota),
               Campo::NumeroNota);
    const ProdutoItem& p = d.produto;
    if (!p.existe)
        recusa(QStringLiteral("Material não Informado ou Inexistente. Verifique..."), Campo::Material);
    else if (p.cadastro == 1)
        recusa(RecusaItemLivreEntrada(p.descricao, QLatin1Char('\r')), Campo::Material);
    if (p.existe && d.unidadeEstoque.trimmed() != d.unidade.trimmed() && !d.unidadeCompraCadastrada)
        recusa(QStringLiteral("Unidade de Compra não Cadastrada no Material. Verifique..."), Campo::Material);
    if (p.existe && d.geraSpedFiscal) {
        const QString item = QStringLiteral("O Item %1 - %2\r").arg(p.cadastro).arg(p.descricao);
        if (p.tipoItemProduto.trimmed().isEmpty())
            recusa(item + QStringLiteral("Não Possui o Tipo do Item do Produto. Pressione a Tecla F3 para Alterar."),
                   Campo::Material);
        if (p.classificacaoFiscal.trimmed().isEmpty())
            recusa(item + QStringLiteral("Não Possui a Classifição Fiscal do Produto. Pressione a Tecla F3 para "
                                         "Alterar."),
                   Campo::Material);
    }
    if (!d.situacaoEspecial) {
        if (!(d.quantidadeCompra > 0))
            recusa(QStringLiteral("Quantidade do Material não Informado ou Inexistente. Verifique..."), Campo::Quantidade);
        if (!(d.valor > 0))
            pergunta(QStringLiteral("Valor do Material não Informado ou Inválido. Tem certeza que deseja continuar?"),
                     Campo::Valor);
        if (!(d.total > 0))
            pergunta(QStringLiteral("Total do Material não Informado ou Inválido. Tem certeza que deseja continuar?"),
                     Campo::Total);
    }
    if (d.obrigaPedido && d.tipoNotaFiscal == nota_compra::Compra && d.numeroPedido.trimmed().toLongLong() < 1)
        recusa(QStringLiteral("Numero do Pedido não Informado. Verifique..."), Campo::Pedido);
    if (!d.naturezaExiste)
        recusa(QStringLiteral("Natureza de Operação não Informado ou Inexistente. Verifique..."), Campo::Natureza);
    else if (!d.recusaNaturezaEstado.isEmpty())
        recusa(d.recusaNaturezaEstado, Campo::Natureza);
    if (!d.situacaoEspecial) {
        const QString ipi = d.tributoIpi.trimmed();
        if (!d.tributoIpiExiste)
            recusa(QStringLiteral("CST do IPI não Informado ou Inexistente. Verifique..."), Campo::TributoIpi);
        else if (QStringList{"50", "51", "52", "53", "54", "55", "99"}.contains(ipi))
            recusa(QStringLiteral("O Tributo do IPI %1 Somente é Utilizado na Nota Fiscal de Saída. Verifique...")
                       .arg(ipi),
                   Campo::TributoIpi);
        else if (d.creditoIpi) {
            const bool todos = d.ipi > 0 && d.baseIpi > 0 && d.valorIpi > 0;
            const bool nenhum = d.ipi <= 0 && d.baseIpi <= 0 && d.valorIpi <= 0;
            const bool semCredito = QStringList{"01", "02", "03", "04", "05"}.contains(ipi);
            if ((ipi == QLatin1String("00") && !todos) || (semCredito && !nenhum))
                recusa(QStringLiteral("Tributo do IPI Inválido. Verifique..."), Campo::TributoIpi);
        } else if (ipi == QLatin1String("00")) {
            recusa(QStringLiteral("A Natureza de Operação  %1  Não dá Direito a Crédito de IPI.\rImpossível Utilizar "
                                  "o Tributo do IPI  %2")
                       .arg(d.natureza, ipi),
                   Campo::TributoIpi);
        }
        if (!d.tributoIcmsExiste)
            recusa(QStringLiteral("CST do ICMS não Informado ou Inexistente. Verifique..."), Campo::TributoIcms);
        else if (!CodigoSimplesNacional(d.tributoIcms)) {
            if (d.geraSt && d.tributoIcms.mid(1, 2) == QLatin1String("10")) {
                if (!(d.substituicao > 0))
                    recusa(QStringLiteral("Alíquota da ST não Informado. Verifique..."), Campo::AliquotaSt);
                else if (!(d.baseSubstituicao > 0))
                    recusa(QStringLiteral("Base da ST não Informado. Verifique..."), Campo::BaseSt);
                else if (!(d.valorSubstituicao > 0))
                    recusa(QStringLiteral("Valor da ST não Informado. Verifique..."), Campo::ValorSt);
            }
            const QString m = ValidarIcmsNotaCompra(d.natureza, d.creditoIcms, d.tributoIcms.trimmed(), d.icms,
                                                    d.baseIcms, d.valorIcms, d.total, false);
            if (!m.isEmpty())
                recusa(m, Campo::TributoIcms);
        }
    }
    if (d.geraSpedFiscal) {
        if (d.tributoPis.trimmed().isEmpty())
            recusa(QStringLiteral("CST do PIS não Informado ou Inexistente. Verifique..."), Campo::Natureza);
        if (d.tributoCofins.trimmed().isEmpty())
            recusa(QStringLiteral("CST do COFINS não Informado ou Inexistente. Verifique..."), Campo::Natureza);
    }
    return r;
}

} // namespace regras_item_entrada
