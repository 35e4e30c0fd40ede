/*
 * Turns the invoice list gathered by the base screen into a shipping notice report. Printing runs
 * in a fixed order: collect the numbers, read their data in one short transaction, ask for the
 * destination, then build the report and send it out. The user is asked nothing until there is
 * data to print.
 */
#include "invoice_flow/umov_nota_fiscal_venda_emissao_aviso_embarque.h"

#include "frames/relatorio_base.h"
#include "invoice_flow/aviso_embarque.h"
#include "platform/db/transaction.h"
#include "platform/report/preview.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QPushButton>
#include <QTableView>

Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque::Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque(QWidget* parent)
    : TfrmSelecaoNotasExpedicao(QStringLiteral("frmmov_nota_fiscal_venda_emissao_aviso_embarque"),
                                QStringLiteral("Emissão de Aviso de Embarque..."),
                                QStringLiteral("Confirma a exclusão do Item da Emissão de Aviso de Embarque ?"), parent)
{
    escolherDestino = [this] { return PerguntarDestinoRelatorio(false, false, this); };
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    modelo->setColumns({{QStringLiteral("numero"), QStringLiteral("Número"), 80, direita},
                        {QStringLiteral("cliente"), QStringLiteral("Cliente"), 70, direita},
                        {QStringLiteral("nome_cliente"), QStringLiteral("Razão Social / Nome do Cliente"), 520}});
    modelo->setupView(dbgrid);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

void Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque::btnImprimirClick()
{
    TituloTelaAtiva = windowTitle();
    if (tbnotas->isEmpty())
        return;
    QList<int> numeros;
    for (const NotaExpedicao& n : NotasListadas())
        numeros << n.numero;
    // Filled in a block of its own, so the transaction has ended before the destination dialog
    // waits for the user.
    DadosAvisoEmbarque dados;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        tr.start();
        dados = LerAvisoEmbarque(tr, EmpresaAtual, SerieTrabalho(), numeros);
        tr.commit();
    }
    if (dados.itens.isEmpty()) {
        MensagemAtencao(MensagemRelatorioSemDados);
        return;
    }
    const int destino = escolherDestino();
    // Set again because a dialog has been open since the title was last written.
    TituloTelaAtiva = windowTitle();
    // Destinations 1 to 3 produce the report; another answer, such as 0, ends here without a
    // message.
    if (destino < 1 || destino > 3)
        return;
    RelatorioAvisoEmbarque aviso(dados);
    aviso.relatorio().setPaperCode(TipoPapel);
    SaidaRelatorio(aviso.relatorio(), destino, this);
}
