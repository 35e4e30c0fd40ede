#include "maintenance/usuporte.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "services/udm.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QVBoxLayout>

Tfrmsuporte::Tfrmsuporte(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsuporte"));
    setWindowTitle(QStringLiteral("Suporte Técnico..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* layout = new QVBoxLayout(this);
    mm = new QMenuBar(this);
    mm->setObjectName(QStringLiteral("mm"));
    layout->setMenuBar(mm);
    auto* aviso = new QLabel(QStringLiteral("Ferramentas de Suporte Técnico.\nUtilize o menu acima."), this);
    aviso->setAlignment(Qt::AlignCenter);
    layout->addWidget(aviso);

    QMenu* baseDados = mm->addMenu(QStringLiteral("&Base de Dados"));
    QMenu* financeiro = baseDados->addMenu(QStringLiteral("Financeiro"));
    AcertodoPlanodeContasDespesaContasaPagar1 =
        financeiro->addAction(QStringLiteral("Acerto do Plano de Contas ( Despesa && Contas a Pagar )..."));
    AcertodoCentrodeCusto1 = financeiro->addAction(QStringLiteral("Acerto do Centro de Custo..."));
    connect(AcertodoPlanodeContasDespesaContasaPagar1, &QAction::triggered, this,
            [this] { abrirFerramenta(QStringLiteral("Tfrmmov_acerto_plano_contas_contas_pagar")); });
    connect(AcertodoCentrodeCusto1, &QAction::triggered, this,
            [this] { abrirFerramenta(QStringLiteral("Tfrmmov_acerto_centro_custo")); });
    QMenu* compras = baseDados->addMenu(QStringLiteral("Compras..."));
    AcertodaEstruturadosMateriais1 = compras->addAction(QStringLiteral("Acerto da Estrutura dos Materiais..."));
    connect(AcertodaEstruturadosMateriais1, &QAction::triggered, this,
            [this] { abrirFerramenta(QStringLiteral("Tfrmmov_acerto_estrutura_materia_prima")); });
    Sair1 = mm->addAction(QStringLiteral("&Sair"));
    connect(Sair1, &QAction::triggered, this, &QDialog::close);
    resize(640, 420);
}

void Tfrmsuporte::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!verificado_) {
        verificado_ = true;
        VerificarAcessoAoMostrar(this);
    }
}

void Tfrmsuporte::abrirFerramenta(const QString& classe)
{
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(classe, nullptr, true);
}
