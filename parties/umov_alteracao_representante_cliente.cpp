#include "parties/umov_alteracao_representante_cliente.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QFocusEvent>

int AlterarRepresentanteClientes(db::Transaction& tr, int empresa, int antigo, int novo, std::optional<int> regiao)
{
    tr.ensureActive();
    QString sql = QStringLiteral("UPDATE CLIENTE SET VENDEDOR = :NOVO_REPRESENTANTE WHERE EMPRESA = :EMPRESA "
                                 "AND VENDEDOR = :ANTIGO_REPRESENTANTE");
    if (regiao)
        sql += QStringLiteral(" AND REGIAO = :REGIAO");
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("NOVO_REPRESENTANTE"), novo);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("ANTIGO_REPRESENTANTE"), antigo);
    if (regiao)
        q.setInt(QStringLiteral("REGIAO"), *regiao);
    return static_cast<int>(q.execute());
}

Tfrmmov_alteracao_representante_cliente::Tfrmmov_alteracao_representante_cliente(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_alteracao_representante_cliente"), parent)
{
    setWindowTitle(QStringLiteral("Alteração do Representante / Região dos Clientes..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    tr_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    tr_->start();

    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    raiz->addLayout(grade);
    int linha = 0;
    const auto campo = [this, grade, &linha](const CadastroCodigo& cadastro, const QString& nome,
                                            const QString& rotulo, const QString& rotuloNome) {
        auto* c = new CampoCodigoRelatorio(cadastro, this);
        c->transacao = tr_.get();
        c->criarControles(this, nome, QStringLiteral("nome_") + nome, rotulo, rotuloNome);
        c->edit->setMaximumWidth(90);
        c->nome->setMinimumWidth(320);
        grade->addWidget(c->rotulo, linha, 0);
        grade->addWidget(c->rotuloNome, linha, 2);
        auto* codigo = new QHBoxLayout;
        codigo->addWidget(c->edit);
        codigo->addWidget(c->botao);
        grade->addLayout(codigo, linha + 1, 0);
        grade->addWidget(c->nome, linha + 1, 2);
        linha += 2;
        c->edit->installEventFilter(this);
        connect(c->botao, &QToolButton::clicked, this, [c] {
            c->pesquisar();
            c->edit->setFocus(Qt::OtherFocusReason);
            c->edit->selectAll();
        });
        keys().addAction({Qt::Key_F4, Qt::NoModifier, [c] { c->pesquisar(); }, false, c->edit});
        keys().addAction({Qt::Key_F3, Qt::NoModifier,
                          [this, c] {
                              c->abrirCadastro();
                              TituloTelaAtiva = windowTitle();
                              TelaAtual = CodigoTelaSistema(objectName());
                          },
                          false, c->edit});
        return c;
    };
    representanteAtual = campo(cadastros::representanteVenda(), QStringLiteral("representante_atual"),
                               QStringLiteral("Repres. Atual"),
                               QStringLiteral("Razão Social / Nome do Representante Atual"));
    regiao = campo(cadastros::regiao(), QStringLiteral("regiao_atual"), QStringLiteral("Região Atual"),
                   QStringLiteral("Nome da Região Atual"));
    representanteNovo = campo(cadastros::representanteVenda(), QStringLiteral("representante_novo"),
                              QStringLiteral("Repres. Novo"),
                              QStringLiteral("Razão Social / Nome do Representante Novo"));
    raiz->addStretch();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    const QList<QPushButton*> b = BotoesReceber(this, botoes,
                                                {{QStringLiteral("&Alterar"), QStringLiteral("btnalterar")},
                                                 {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                                 {QStringLiteral("&Sair"), QStringLiteral("btnsair")}});
    btnalterar = b[0];
    btnlimpar = b[1];
    btnsair = b[2];
    raiz->addLayout(botoes);
    declareAction(QStringLiteral("alterar"),
                  {[this](ui::Trigger) { btnalterarClick(); }, btnalterar, Qt::Key_F10, true, true, {}});
    declareAction(QStringLiteral("limpar"),
                  {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5, true, true, {}});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnsair});
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F2, Qt::NoModifier,
                      [this] {
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                          TituloTelaAtiva = windowTitle();
                      },
                      true, {}});
    resize(620, sizeHint().height());
}

Tfrmmov_alteracao_representante_cliente::~Tfrmmov_alteracao_representante_cliente() = default;

void Tfrmmov_alteracao_representante_cliente::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_alteracao_representante_cliente::screenClosing()
{
    if (tr_->isActive())
        tr_->rollback();
}

void Tfrmmov_alteracao_representante_cliente::btnlimparClick()
{
    for (CampoCodigoRelatorio* c : {representanteAtual, regiao, representanteNovo})
        c->definir(QString(), QString());
    representanteAtual->edit->setFocus(Qt::OtherFocusReason);
}

bool Tfrmmov_alteracao_representante_cliente::regiaoDesconhecida()
{
    const QString codigo = regiao->edit->text().trimmed();
    if (codigo.isEmpty())
        return false;
    regiao->buscar(regiao->valor());
    if (!regiao->edit->text().isEmpty())
        return false;
    // The code stays, so the change is never widened to every region.
    regiao->edit->setText(codigo);
    MensagemAtencao(QStringLiteral("Região %1 não cadastrada. Verifique...").arg(codigo));
    regiao->edit->setFocus(Qt::OtherFocusReason);
    return true;
}

bool Tfrmmov_alteracao_representante_cliente::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(objeto))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    } else if (evento->type() == QEvent::FocusOut) {
        // A lookup or a message takes the focus for a while only.
        // The representatives' codes run the field's own rule.
        if (ui::focusMovedByUser(evento) && objeto == regiao->edit)
            regiaoDesconhecida();
    }
    return ui::Screen::eventFilter(objeto, evento);
}

void Tfrmmov_alteracao_representante_cliente::btnalterarClick()
{
    const auto obrigatorio = [](CampoCodigoRelatorio* c, const QString& nome) {
        if (!CampoTextoObrigatorio(c->edit->text(), nome))
            return true;
        c->edit->setFocus(Qt::OtherFocusReason);
        return false;
    };
    const bool comRegiao = !regiao->edit->text().trimmed().isEmpty();
    if (!obrigatorio(representanteAtual, QStringLiteral("Representante Atual")))
        return;
    if (comRegiao && regiaoDesconhecida())
        return;
    if (!obrigatorio(representanteNovo, QStringLiteral("Representante Novo")))
        return;
    if (Confirmar(QStringLiteral("Desejas Realmente alterar o Representante dos Clientes Atual ") +
                  representanteAtual->nome->text() + QStringLiteral("\rpara o Novo Representante ") +
                  representanteNovo->nome->text())) {
        const int antigo = representanteAtual->valor();
        const int novo = representanteNovo->valor();
        const std::optional<int> codigoRegiao = comRegiao ? std::optional<int>(regiao->valor()) : std::nullopt;
        const int alterados = AlterarRepresentanteClientes(*tr_, EmpresaAtual, antigo, novo, codigoRegiao);
        if (alterados == 0) {
            tr_->rollback();
            tr_->start();
            // With a region the representative may well have customers elsewhere.
            MensagemAtencao(comRegiao ? QStringLiteral("Nenhum cliente do representante atual na região %1. "
                                                       "Verifique...")
                                            .arg(*codigoRegiao)
                                      : QStringLiteral("Nenhum cliente com o representante atual. Verifique..."));
        } else {
            tr_->commit();
            tr_->start();
            GravarLogSistema(UsuarioAtual, TelaAtual,
                             QStringLiteral("Representante %1 para %2").arg(antigo).arg(novo), QStringLiteral("Alteração"),
                             QStringLiteral("Região: %1 - %2 cliente(s)")
                                 .arg(comRegiao ? QString::number(*codigoRegiao) : QStringLiteral("Todas"))
                                 .arg(alterados));
            MensagemAtencao(QStringLiteral("Representante dos Cliente Alterado com Sucesso\n%1 cliente(s) alterado(s).")
                                .arg(alterados));
        }
    }
    btnlimparClick();
}
