#include "parties/ucad_cliente_motivo_bloquear_venda.h"

#include "frames/formularios.h"
#include "frames/maiusculas_digitadas.h"
#include "frames/menu_principal.h"
#include "parties/campos_parte.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmcad_cliente_motivo_bloquear_venda::Tfrmcad_cliente_motivo_bloquear_venda(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcad_cliente_motivo_bloquear_venda"), parent)
{
    setWindowTitle(QStringLiteral("Cadastro dos Clientes..."));
    TituloTelaAtiva = windowTitle();
    trquery1 = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    trquery1->start();
    query1 = std::make_unique<db::EditableDataset>(
        *trquery1, QStringLiteral("SELECT EMPRESA, CADASTRO, NOME, MOTIVO_BLOQUEAR_VENDA FROM CLIENTE "
                                  "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    // Only the reason: the name shown is never written back.
    query1->setModifySql(QStringLiteral("UPDATE CLIENTE SET MOTIVO_BLOQUEAR_VENDA = :MOTIVO_BLOQUEAR_VENDA "
                                        "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO"));
    // Another station changing the reason meanwhile is a conflict; a rename is not.
    query1->setRefreshSql(QStringLiteral("SELECT MOTIVO_BLOQUEAR_VENDA FROM CLIENTE "
                                         "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO"));
    dsquery = new ui::DataSource(query1.get(), this);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente"), this));
    edtnome = new ui::DataLineEdit(this);
    edtnome->setObjectName(QStringLiteral("edtnome"));
    edtnome->bind(dsquery, QStringLiteral("NOME"));
    edtnome->setEnabled(false);
    raiz->addWidget(edtnome);
    auto* grupo = new QGroupBox(QStringLiteral(" Motivo do Bloqueio da Venda "), this);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    mmmotivo_bloquear_venda = new ui::DataMemo(grupo);
    mmmotivo_bloquear_venda->setObjectName(QStringLiteral("mmmotivo_bloquear_venda"));
    mmmotivo_bloquear_venda->setCharCase(ui::CharCase::Upper);
    mmmotivo_bloquear_venda->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmmotivo_bloquear_venda->bind(dsquery, QStringLiteral("MOTIVO_BLOQUEAR_VENDA"));
    MaiusculasDigitadas::instalar(mmmotivo_bloquear_venda);
    layoutGrupo->addWidget(mmmotivo_bloquear_venda);
    raiz->addWidget(grupo, 1);
    auto* botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addStretch();
    for (QPushButton* b : {btnGravar, btnSair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    declareAction(QStringLiteral("gravar"),
                  {[this](ui::Trigger) { gravar(); }, btnGravar, Qt::Key_F10, true, true});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves on, also out of the reason: it never breaks a line.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { btnGravar->setFocus(Qt::TabFocusReason); }, false,
                          mmmotivo_bloquear_venda});
    // F1 the function keys, F2 the customer history.
    TeclasAjudaHistoricoCliente(*this);
    resize(560, 260);
}

Tfrmcad_cliente_motivo_bloquear_venda::~Tfrmcad_cliente_motivo_bloquear_venda()
{
    if (query1 && query1->isEditing())
        query1->cancel();
}

void Tfrmcad_cliente_motivo_bloquear_venda::screenShown()
{
    query1->close();
    trquery1->ensureActive();
    query1->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    query1->setInt(QStringLiteral("CADASTRO"), ClienteAtual);
    query1->open();
    if (!query1->isEmpty())
        query1->edit();
    mmmotivo_bloquear_venda->setFocus();
    mmmotivo_bloquear_venda->moveCursor(QTextCursor::End);
}

void Tfrmcad_cliente_motivo_bloquear_venda::gravar()
{
    // A customer not stored yet has no row to keep a reason in.
    if (query1->isEmpty()) {
        MensagemAtencao(QStringLiteral("Cliente não gravado. Grave o cliente antes de informar o motivo do bloqueio."));
        return;
    }
    dsquery->storeAll();
    if (!query1->isEditing())
        query1->edit();
    query1->post();
    trquery1->commit();
    accept();
}

void Tfrmcad_cliente_motivo_bloquear_venda::screenClosing()
{
    if (query1->isEditing())
        query1->cancel();
    query1->close();
    if (trquery1->isActive())
        trquery1->rollback();
}
