/*
 * Copies the marked rows of a picker into new items of the invoice on screen. The header is saved
 * first, because the items are stored under its number. Each row becomes a map that goes through
 * one shared save step, and that step writes the item's SEQ back into the map. After the last row
 * the new items are read and saved a second time, and the header is read again to show the totals
 * they left.
 */
#include "invoice/itens_nota_referenciada.h"

#include "invoice/itens_nota.h"
#include "invoice/regras_item_nota.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/importacao_documentos.h"
#include "services/mensagens.h"

bool ImportaItensNotaReferenciada(NotaFiscalVenda& n, db::MemoryTable& escolhidos, bool entradaFornecedor,
                                  const std::function<bool(const QString&)>& confirmar)
{
    if (!n.Gravar(false))
        return false;
    n.AjustaTelaTipoNota();
    n.ModoInclusao = modo_inclusao::Gravada;
    const int numero = n.query1.field(QStringLiteral("NUMERO")).asInt();
    // Not an import of the F12 action: each item is saved as one typed is.
    const auto p = itens_nota::ParametrosItemNota::daEmpresaAtual();
    // Takes the map by reference because the save completes it, and SEQ is read from it
    // afterwards. Warnings are shown even when the item is stored; a refusal without text stays
    // silent.
    const auto gravar = [&](QVariantMap& item) {
        const auto r = itens_nota::GravarItemNota(n.trnota, n.empresa(), n.serie(), numero, item, p, confirmar);
        for (const QString& a : r.avisos)
            MensagemAtencao(a);
        if (!r.gravado && r.recusa && !r.recusa->mensagem.isEmpty())
            MensagemAtencao(r.recusa->mensagem);
        return r.gravado;
    };
    QList<int> novos;
    n.trgeral.ensureActive();
    for (escolhidos.first(); !escolhidos.eof(); escolhidos.next()) {
        auto rv = [&escolhidos](const char* c) { return escolhidos.field(QString::fromLatin1(c)); };
        // A marked row with quantity 0 or less is skipped, not refused, so it does not stop the
        // others.
        if (!importacao::RegistroMarcado(escolhidos) || !(rv("QUANTIDADE_A_FATURAR").asDouble() > 0))
            continue;
        const int produto = rv("PRODUTO").asInt();
        db::Query pr(n.trgeral, QStringLiteral("SELECT PESO_BRUTO, PESO_LIQUIDO FROM PRODUTO WHERE EMPRESA = :E AND "
                                               "CADASTRO = :P"));
        pr.setInt(QStringLiteral("E"), n.empresa());
        pr.setInt(QStringLiteral("P"), produto);
        pr.open();
        QVariantMap item;
        if (entradaFornecedor) {
            item.insert(QStringLiteral("NUMERO_NOTA_COMPRA"), rv("NUMERO").asInt());
            item.insert(QStringLiteral("SEQ_NOTA_COMPRA"), rv("SEQ").asInt());
        }
        item.insert(QStringLiteral("PRODUTO"), produto);
        item.insert(QStringLiteral("DESCRICAO"), rv("DESCRICAO_PRODUTO").asString());
        item.insert(QStringLiteral("UNIDADE"), rv("UNIDADE_PRODUTO").asString());
        // Quantities keep three decimals, so 2.3456 is saved as 2.346, while volume and cubage
        // below keep five.
        item.insert(QStringLiteral("QUANTIDADE"), os::roundHalfAway(rv("QUANTIDADE_A_FATURAR").asDouble(), 3));
        item.insert(QStringLiteral("VALOR"), os::roundMoney(rv("VALOR").asDouble()));
        item.insert(QStringLiteral("TOTAL"), os::roundMoney(rv("TOTAL").asDouble()));
        item.insert(QStringLiteral("TRIBUTO_SIMPLES_NACIONAL"), rv("TRIBUTO_SIMPLES_NACIONAL").value());
        item.insert(QStringLiteral("TRIBUTO"), rv("TRIBUTO_ICMS").value());
        for (const char* c : {"ALIQUOTA_ICMS", "PERCENTUAL_REDUCAO_ICMS", "PERCENTUAL_ICMS_SUBSTITUICAO",
                              "PERCENTUAL_REDUCAO_SUBSTITUICAO", "MVA_SUBSTITUICAO_TRIBUTARIA", "ALIQUOTA_IPI",
                              "ALIQUOTA_PIS", "ALIQUOTA_COFINS"})
            item.insert(QString::fromLatin1(c), os::roundMoney(rv(c).asDouble()));
        for (const char* c : {"TRIBUTO_IPI", "TRIBUTO_PIS", "TRIBUTO_COFINS"})
            item.insert(QString::fromLatin1(c), rv(c).value());
        // A product missing from the register counts with weight 0 instead of stopping the copy.
        regras_item_nota::CalculaPesoItem(item, pr.isEmpty() ? 0.0 : pr.field(0).asDouble(),
                                          pr.isEmpty() ? 0.0 : pr.field(1).asDouble());
        item.insert(QStringLiteral("VOLUME"), os::roundHalfAway(rv("VOLUME").asDouble(), 5));
        item.insert(QStringLiteral("CUBAGEM"), os::roundHalfAway(rv("CUBAGEM").asDouble(), 5));
        // Items saved before the refusal stay, so the header is read again to show their totals.
        if (!gravar(item)) {
            n.RelerCabecalho();
            return false;
        }
        novos << item.value(QStringLiteral("SEQ")).toInt();
    }
    // The new items once more against the final header.
    for (int seq : novos) {
        // The stored item is read back, so the second save starts from the database and not from
        // the picker's row.
        auto item = itens_nota::LerItemNota(n.trnota, n.empresa(), n.serie(), numero, seq);
        if (item && !gravar(*item))
            break;
    }
    n.RelerCabecalho();
    return true;
}
