/*
 * Lists the sales orders of one lot, with the interest on the discounted ones, in a grid and in a
 * table for printing. The constructor adds the lot filter and the totals, gives the print layout
 * its map and then lets the base arrange the screen. gerarMapa turns the typed lot into mapa_;
 * mostrarMapa, carregarTabela and pedidoClienteLinha read from it afterwards, so the map has to be
 * built before they have rows to work on. Grid rows and map rows share one order, and that is how
 * a grid row leads back to its order.
 */
#include "receivables/urel_mapa_duplicata_descontada_por_lote.h"

#include "services/mensagens.h"
#include "platform/report/format.h"

#include <QLineEdit>
#include <QTableWidget>

namespace {

QString ValorMapaLote(double v) { return report::formatNumber(v, QStringLiteral(",0.00")); }

} // namespace

Tfrmrel_mapa_duplicata_descontada_por_lote::Tfrmrel_mapa_duplicata_descontada_por_lote(QWidget* pai)
    : TMapaDuplicataDescontadaBase(QStringLiteral("frmrel_mapa_duplicata_descontada_por_lote"),
                                   QStringLiteral("Relatório das Duplicatas Descontadas por Lote..."), pai)
{
    edtlote = adicionarTexto(QStringLiteral("edtlote"), QStringLiteral("Nº Lote"), 9);
    edtlote->setMaximumWidth(100);
    edttotal_pedido = adicionarTotalTela(QStringLiteral("edttotal_pedido"), QStringLiteral("Total dos Pedidos ==>"));
    edttotal_pendente = adicionarTotalTela(QStringLiteral("edttotal_pendente"), QStringLiteral("Total Pendente ==>"));
    edttotal_descontado =
        adicionarTotalTela(QStringLiteral("edttotal_descontado"), QStringLiteral("Total Descontado ==>"));
    edttotal_juros = adicionarTotalTela(QStringLiteral("edttotal_juros"), QStringLiteral("Valor Descontado ==>"));
    edttotal_saldo = adicionarTotalTela(QStringLiteral("edttotal_saldo"), QStringLiteral("Saldo ==>"));
    edtpercentual = adicionarTotalTela(QStringLiteral("edtpercentual"), QStringLiteral("% Descontado ==>"));
    // mapa_ is still empty here. gerarMapa and limparMapa assign into this same member, so a
    // reference taken to it now stays valid for the life of the form.
    MontarMapaDuplicataDescontadaLote(adicionarLayout(QStringLiteral("qr_windows")).relatorio.layout(), mapa_);
    // Comes last because the base lays out the fields added above. The list fixes the column
    // numbers, 0 for the order to 10 for the balance, which mostrarMapa relies on; 2 is the
    // customer name.
    concluirMapa({QStringLiteral("Nº Pedido"), QStringLiteral("Emissão"), QStringLiteral("Nome do Cliente"),
                  QStringLiteral("Nome do Representante"), QStringLiteral("Parcelas"), QStringLiteral("Total"),
                  QStringLiteral("Nome da Instituição Financeira"), QStringLiteral("% Juros Mês"),
                  QStringLiteral("Juros"), QStringLiteral("% Desc."), QStringLiteral("Saldo")},
                 2);
}

void Tfrmrel_mapa_duplicata_descontada_por_lote::gerarMapa()
{
    // The leading 0 turns an empty field into 0, and toInt gives 0 for text that is not a number.
    // So "" and "abc" fail the check below, "-5" becomes "0-5" and fails too, and "25" is read as
    // 25.
    const int lote = (QStringLiteral("0") + edtlote->text().trimmed()).toInt();
    if (lote < 1) {
        edtlote->setFocus();
        MensagemAtencao(QStringLiteral("Nº do Lote de Fabricação não Informado ou Inválido. Verifique..."), true);
    }
    // The title is kept from the moment of building, so the heading names the lot whose rows are
    // in mapa_ even if the field is edited afterwards.
    tituloGerado_ = QStringLiteral("Mapa das Duplicatas Descontadas do Lote Nº  %1").arg(lote);
    TituloRelatorio = tituloGerado_;
    mapa_ = GerarMapaDuplicataDescontadaLote(*trgeral, lote);
}

QPair<int, int> Tfrmrel_mapa_duplicata_descontada_por_lote::pedidoClienteLinha(int linha) const
{
    // linha must lie between 0 and quantidadeLinhas() - 1. A grid row number serves as the index
    // because mostrarMapa lists the rows in map order.
    return {mapa_.linhas[linha].pedido, mapa_.linhas[linha].cliente};
}

void Tfrmrel_mapa_duplicata_descontada_por_lote::mostrarMapa()
{
    QList<QStringList> linhas;
    // The texts follow the column order given to concluirMapa. A pending order leaves its
    // percentage and balance blank, so it cannot be read as discounted at zero.
    for (const LinhaMapaDuplicataDescontadaLote& l : mapa_.linhas)
        linhas << QStringList{QString::number(l.pedido),
                              l.emissao.toString(QStringLiteral("dd/MM/yyyy")),
                              l.nomeCliente,
                              l.nomeRepresentante,
                              QString::number(l.parcelas),
                              ValorMapaLote(l.total),
                              l.nomeInstituicao,
                              ValorMapaLote(l.taxaJurosMensal),
                              ValorMapaLote(l.valorJuros),
                              l.descontado ? ValorMapaLote(l.percentualDescontado) : QString(),
                              l.descontado ? ValorMapaLote(l.saldo) : QString()};
    // Right-aligns the order number and the numeric columns. It has to run before the colouring,
    // which uses the item of every cell.
    preencherGrade(linhas, {0, 4, 5, 7, 8, 9, 10});
    // Discounted orders in red.
    for (int i = 0; i < mapa_.linhas.size(); ++i)
        for (int c = 0; c < dbgrid->columnCount(); ++c)
            dbgrid->item(i, c)->setForeground(mapa_.linhas[i].descontado ? Qt::red : Qt::black);
    const bool tem = !mapa_.linhas.isEmpty();
    edttotal_pedido->setText(tem ? ValorMapaLote(mapa_.totalPedido) : QString());
    edttotal_pendente->setText(tem ? ValorMapaLote(mapa_.totalPendente) : QString());
    edttotal_descontado->setText(tem ? ValorMapaLote(mapa_.totalDescontado) : QString());
    edttotal_juros->setText(tem ? ValorMapaLote(mapa_.totalJuros) : QString());
    edttotal_saldo->setText(tem ? ValorMapaLote(mapa_.totalSaldo) : QString());
    // Needs interest and a positive discounted total, so a lot with only pending orders shows its
    // other totals but no percentage.
    edtpercentual->setText(mapa_.totalJuros != 0 && mapa_.totalDescontado > 0 ? ValorMapaLote(mapa_.percentual)
                                                                              : QString());
}

void Tfrmrel_mapa_duplicata_descontada_por_lote::limparMapa() { mapa_ = MapaDuplicataDescontadaLote(); }

void Tfrmrel_mapa_duplicata_descontada_por_lote::carregarTabela()
{
    using db::FieldType;
    // appendRecord below takes its values by position, so the fields must be added in exactly the
    // order of that list; a new field goes into both places.
    for (const char* c : {"PEDIDO", "CLIENTE", "REPRESENTANTE", "PARCELAS"})
        tbtemp->addField(QString::fromLatin1(c), FieldType::Integer);
    tbtemp->addField(QStringLiteral("EMISSAO"), FieldType::Date);
    tbtemp->addField(QStringLiteral("NOME_CLIENTE"), FieldType::VarChar, 70);
    tbtemp->addField(QStringLiteral("NOME_REPRESENTANTE"), FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("NOME_INSTITUICAO_FINANCEIRA"), FieldType::VarChar, 70);
    for (const char* c : {"TOTAL", "TAXA_JUROS_MENSAL", "VALOR_JUROS", "PERCENTUAL_DESCONTADO", "SALDO"})
        tbtemp->addField(QString::fromLatin1(c), FieldType::Double);
    tbtemp->addField(QStringLiteral("STATUS"), FieldType::VarChar, 15);
    tbtemp->addField(QStringLiteral("DUPLICATA_DESCONTADA"), FieldType::VarChar, 1);
    tbtemp->open();
    // A pending order gets null, not 0, for the percentage and the balance, matching the blank
    // grid cells. STATUS and DUPLICATA_DESCONTADA state the same fact twice: "Descontado" with
    // "2", "Pendente" with "1".
    for (const LinhaMapaDuplicataDescontadaLote& l : mapa_.linhas)
        tbtemp->appendRecord({l.pedido, l.cliente, l.representante, l.parcelas, l.emissao, l.nomeCliente,
                              l.nomeRepresentante, l.nomeInstituicao, l.total, l.taxaJurosMensal, l.valorJuros,
                              l.descontado ? QVariant(l.percentualDescontado) : QVariant(),
                              l.descontado ? QVariant(l.saldo) : QVariant(),
                              l.descontado ? QStringLiteral("Descontado") : QStringLiteral("Pendente"),
                              l.descontado ? QStringLiteral("2") : QStringLiteral("1")});
}
