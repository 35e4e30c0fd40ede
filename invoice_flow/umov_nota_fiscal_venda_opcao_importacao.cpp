#include "invoice_flow/umov_nota_fiscal_venda_opcao_importacao.h"
#include "platform/ui/screen.h"

#include "services/globais.h"
#include "services/importacao_documentos.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

bool FaturamentoPorPedidoCliente(const QString& formaFaturamento)
{
    return formaFaturamento == QLatin1String("Pedido Cliente");
}

Tfrmmov_nota_fiscal_venda_opcao_impressao::Tfrmmov_nota_fiscal_venda_opcao_impressao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_nota_fiscal_venda_opcao_impressao"), parent)
{
    setWindowTitle(QStringLiteral("Opção de Importação"));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral(" Importar "), this);
    auto* g = new QGridLayout(grupo);
    rbprimeira = new QRadioButton(grupo);
    rbprimeira->setObjectName(QStringLiteral("rbprimeira"));
    rbremessa = new QRadioButton(QStringLiteral("Remessa para Industrialização"), grupo);
    rbremessa->setObjectName(QStringLiteral("rbremessa"));
    rbdevolucao = new QRadioButton(QStringLiteral("Nota Fiscal de Devolução"), grupo);
    rbdevolucao->setObjectName(QStringLiteral("rbdevolucao"));
    g->addWidget(rbprimeira, 0, 0);
    g->addWidget(rbremessa, 0, 1);
    g->addWidget(rbdevolucao, 1, 0, 1, 2);
    rbprimeira->setChecked(true);
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnselecionar = new QPushButton(QStringLiteral("Selecionar"), this);
    btnselecionar->setObjectName(QStringLiteral("btnselecionar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(btnselecionar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    connect(btnselecionar, &QPushButton::clicked, this, &Tfrmmov_nota_fiscal_venda_opcao_impressao::btnselecionarClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().setEnterAsTab(true);
    keys().setEscapeCloses(true);
}

void Tfrmmov_nota_fiscal_venda_opcao_impressao::prepareLayout()
{
    faturaPedido_ = FaturamentoPorPedidoCliente(ParsisEmpresaAtual().FORMA_FATURAMENTO_NOTA_FISCAL());
    rbprimeira->setText(faturaPedido_ ? QStringLiteral("Pedido de Venda") : QStringLiteral("Controle Interno"));
}

void Tfrmmov_nota_fiscal_venda_opcao_impressao::screenShown()
{
    prepareLayout();
    importacao::DefinirOpcaoImportacao(QString());
    rbprimeira->setFocus();
}

void Tfrmmov_nota_fiscal_venda_opcao_impressao::btnselecionarClick()
{
    if (rbremessa->isChecked())
        importacao::DefinirOpcaoImportacao(importacao::OpcaoRemessa);
    else if (rbdevolucao->isChecked())
        importacao::DefinirOpcaoImportacao(importacao::OpcaoDevolucao);
    else
        importacao::DefinirOpcaoImportacao(faturaPedido_ ? importacao::OpcaoPedidoVenda
                                                         : importacao::OpcaoControleInterno);
    close();
}
