#include "sales/umov_pedido_venda_instrucao_montagem.h"

#include "frames/maiusculas_digitadas.h"
#include "parties/campos_parte.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/udm.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Entering the memo puts the caret after the text.
class CursorNoFimInstrucao : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn)
            if (auto* memo = qobject_cast<QPlainTextEdit*>(objeto))
                memo->moveCursor(QTextCursor::End);
        return false;
    }
};

} // namespace

Tfrmmov_pedido_venda_instrucao_montagem::Tfrmmov_pedido_venda_instrucao_montagem(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_pedido_venda_instrucao_montagem"), parent)
{
    setWindowTitle(QStringLiteral("Instrução da Montagem..."));
    TituloTelaAtiva = windowTitle();
    trpedido_venda = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    trpedido_venda->start();
    qrpedido_venda = std::make_unique<db::EditableDataset>(
        *trpedido_venda, QStringLiteral("SELECT EMPRESA, NUMERO, OBSERVACAO_PRODUCAO FROM PEDIDO_VENDA "
                                        "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    qrpedido_venda->setModifySql(QStringLiteral("UPDATE PEDIDO_VENDA SET OBSERVACAO_PRODUCAO = :OBSERVACAO_PRODUCAO "
                                                "WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO"));
    dspedido_venda = new ui::DataSource(qrpedido_venda.get(), this);

    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral(" Instrução de Montagem "), this);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    meinstrucao_montagem = new ui::DataMemo(grupo);
    meinstrucao_montagem->setObjectName(QStringLiteral("meinstrucao_montagem"));
    meinstrucao_montagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meinstrucao_montagem->bind(dspedido_venda, QStringLiteral("OBSERVACAO_PRODUCAO"));
    MaiusculasDigitadas::instalar(meinstrucao_montagem);
    meinstrucao_montagem->installEventFilter(new CursorNoFimInstrucao(meinstrucao_montagem));
    layoutGrupo->addWidget(meinstrucao_montagem);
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
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, true, true});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    TeclasAjudaHistoricoCliente(*this);
    resize(640, 380);
}

Tfrmmov_pedido_venda_instrucao_montagem::~Tfrmmov_pedido_venda_instrucao_montagem()
{
    if (qrpedido_venda && qrpedido_venda->isEditing())
        qrpedido_venda->cancel();
}

void Tfrmmov_pedido_venda_instrucao_montagem::screenShown()
{
    qrpedido_venda->close();
    trpedido_venda->ensureActive();
    qrpedido_venda->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qrpedido_venda->setInt(QStringLiteral("NUMERO"), NumeroDocumento);
    qrpedido_venda->open();
    if (!qrpedido_venda->isEmpty())
        qrpedido_venda->edit();
    meinstrucao_montagem->setFocus();
}

void Tfrmmov_pedido_venda_instrucao_montagem::btnGravarClick()
{
    // The order is saved by its screen before the dialog opens; without it
    // there is no row to keep the text in.
    if (qrpedido_venda->isEmpty()) {
        reject();
        return;
    }
    dspedido_venda->storeAll();
    if (!qrpedido_venda->isEditing())
        qrpedido_venda->edit();
    qrpedido_venda->post();
    trpedido_venda->commit();
    accept();
}

void Tfrmmov_pedido_venda_instrucao_montagem::screenClosing()
{
    if (qrpedido_venda->isEditing())
        qrpedido_venda->cancel();
    qrpedido_venda->close();
    if (trpedido_venda->isActive())
        trpedido_venda->rollback();
}
