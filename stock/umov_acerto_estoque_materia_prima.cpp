#include "stock/umov_acerto_estoque_materia_prima.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "stock/campos_estoque.h"
#include "stock/regras_estoque.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

QLocale brasil()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// ",0.000"
QString milhar(double v)
{
    return brasil().toString(v, 'f', 3);
}

// A number as typed ("1.234,5"); nothing when it is none.
std::optional<double> numeroDigitado(const QString& texto)
{
    bool ok = false;
    const double v = os::parseNumber(texto, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

Tfrmmov_acerto_estoque_materia_prima::Tfrmmov_acerto_estoque_materia_prima(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_acerto_estoque_materia_prima"), parent)
{
    setWindowTitle(QStringLiteral("Acerto do Estoque dos Materiais..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    tr_ = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());

    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* linha = new QHBoxLayout;
    edtmateria_prima = new QLineEdit(this);
    edtmateria_prima->setObjectName(QStringLiteral("edtmateria_prima"));
    edtmateria_prima->setMaximumWidth(90);
    edtmateria_prima->setValidator(new QIntValidator(0, 99999999, edtmateria_prima));
    auto* botao = new QToolButton(this);
    botao->setText(QStringLiteral("..."));
    botao->setFocusPolicy(Qt::NoFocus);
    edtdescricao = new QLineEdit(this);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    edtdescricao->setReadOnly(true);
    edtdescricao->setFocusPolicy(Qt::NoFocus);
    edtdescricao->setMinimumWidth(380);
    linha->addWidget(edtmateria_prima);
    linha->addWidget(botao);
    form->addRow(QStringLiteral("Material"), linha);
    form->addRow(QStringLiteral("Descrição do Material"), edtdescricao);
    edtsaldo = new QLineEdit(this);
    edtsaldo->setObjectName(QStringLiteral("edtsaldo"));
    edtsaldo->setReadOnly(true);
    edtsaldo->setFocusPolicy(Qt::NoFocus);
    edtsaldo->setAlignment(Qt::AlignRight);
    edtsaldo->setMaximumWidth(120);
    form->addRow(QStringLiteral("Saldo Atual"), edtsaldo);
    cbtipo = new QComboBox(this);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    cbtipo->addItems({QStringLiteral("Saída"), QStringLiteral("Entrada"), QStringLiteral("Estoque Atual")});
    form->addRow(QStringLiteral("Tipo"), cbtipo);
    edtquantidade = new QLineEdit(this);
    edtquantidade->setObjectName(QStringLiteral("edtquantidade"));
    edtquantidade->setAlignment(Qt::AlignRight);
    edtquantidade->setMaximumWidth(120);
    form->addRow(QStringLiteral("Quantidade"), edtquantidade);
    edtcusto = new QLineEdit(this);
    edtcusto->setObjectName(QStringLiteral("edtcusto"));
    edtcusto->setAlignment(Qt::AlignRight);
    edtcusto->setMaximumWidth(120);
    form->addRow(QStringLiteral("Custo Padrão"), edtcusto);
    raiz->addLayout(form);
    auto* botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addStretch(1);
    for (QPushButton* b : {btnGravar, btnlimpar, btnSair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    // "." typed in the numbers is the decimal comma.
    for (QLineEdit* e : {edtquantidade, edtcusto})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t.contains(QLatin1Char('.'))) {
                const int pos = e->cursorPosition();
                e->setText(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
                e->setCursorPosition(pos);
            }
        });
    connect(edtmateria_prima, &QLineEdit::editingFinished, this, [this] {
        if (edtmateria_prima->isModified()) {
            edtmateria_prima->setModified(false);
            saiuMaterial();
        }
    });
    connect(botao, &QToolButton::clicked, this, [this] { pesquisarMaterial(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarMaterial(); }, false, edtmateria_prima});
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] {
                          CodigoSelecionado = (QStringLiteral("0") + edtmateria_prima->text().trimmed()).toInt();
                          RestaurarTelaAtiva r{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcad_materia_prima"), nullptr, true);
                      },
                      false, edtmateria_prima});
    keys().addAction({Qt::Key_F5, Qt::NoModifier, [this] {
                          btnlimpar->setFocus();
                          btnlimparClick();
                      }});
    keys().addAction({Qt::Key_F10, Qt::NoModifier, [this] {
                          btnGravar->setFocus();
                          btnGravarClick();
                      }});
    TeclasAjudaHistoricoCliente(*this);
}

Tfrmmov_acerto_estoque_materia_prima::~Tfrmmov_acerto_estoque_materia_prima()
{
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

void Tfrmmov_acerto_estoque_materia_prima::screenShown()
{
    cbtipo->setCurrentIndex(0);
    btnlimparClick();
}

void Tfrmmov_acerto_estoque_materia_prima::btnlimparClick()
{
    for (QLineEdit* e : {edtmateria_prima, edtdescricao, edtsaldo, edtquantidade, edtcusto})
        e->clear();
    saldoMostrado_ = 0;
    edtmateria_prima->setFocus();
}

bool Tfrmmov_acerto_estoque_materia_prima::mostrarMaterial(int codigo, bool pelaPesquisa)
{
    tr_->ensureActive();
    const ItemIdentificado item = LerItemMovimento(*tr_, EmpresaAtual, codigo, TipoItemExigido::Material);
    // Through the material lookup only an inactive material is refused.
    const bool aceito = item.aceito || (pelaPesquisa && item.encontrado && !item.mensagem.contains(QStringLiteral("inativo")));
    if (item.encontrado && !aceito)
        MensagemAtencao(item.mensagem);
    if (!aceito) {
        for (QLineEdit* e : {edtmateria_prima, edtdescricao, edtsaldo, edtcusto})
            e->clear();
        saldoMostrado_ = 0;
        return false;
    }
    db::Query q(*tr_, QStringLiteral("SELECT SALDO, PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    saldoMostrado_ = q.field(0).isNull() ? 0.0 : os::roundHalfAway(q.field(0).asDouble(), 3);
    const double custo = q.field(1).asDouble();
    q.close();
    tr_->commit();
    edtmateria_prima->setText(QString::number(codigo));
    edtdescricao->setText(item.descricao);
    edtsaldo->setText(milhar(saldoMostrado_));
    edtcusto->setText(brasil().toString(custo, 'f', 3).remove(QLatin1Char('.')));
    return true;
}

void Tfrmmov_acerto_estoque_materia_prima::saiuMaterial()
{
    const int codigo = (QStringLiteral("0") + edtmateria_prima->text().trimmed()).toInt();
    if (codigo <= 0) {
        mostrarMaterial(0, false);
        return;
    }
    mostrarMaterial(codigo, false);
}

void Tfrmmov_acerto_estoque_materia_prima::pesquisarMaterial()
{
    const QString codigo = PesquisarMaterialGrade(windowTitle());
    if (!codigo.isEmpty())
        mostrarMaterial(codigo.toInt(), true);
    edtmateria_prima->setFocus();
}

void Tfrmmov_acerto_estoque_materia_prima::btnGravarClick()
{
    const int material = (QStringLiteral("0") + edtmateria_prima->text().trimmed()).toInt();
    const auto parar = [](QWidget* campo, const QString& mensagem) {
        MensagemAtencao(mensagem);
        campo->setFocus();
    };
    tr_->ensureActive();
    if (!LerItemMovimento(*tr_, EmpresaAtual, material, TipoItemExigido::Qualquer).encontrado)
        return parar(edtmateria_prima, MensagemMaterialInexistente);
    const std::optional<double> quantidade = numeroDigitado(edtquantidade->text());
    if (!quantidade)
        return parar(edtquantidade, QStringLiteral("Quantidade do Material Inválido. Verifique..."));
    const TipoAcerto tipo = static_cast<TipoAcerto>(cbtipo->currentIndex());
    if (tipo != TipoAcerto::EstoqueAtual && os::roundHalfAway(*quantidade, 3) <= 0)
        return parar(edtquantidade, QStringLiteral("Quantidade do Material não Informado ou Inválido. Verifique..."));
    if (tipo == TipoAcerto::EstoqueAtual && *quantidade < 0)
        return parar(edtquantidade, QStringLiteral("Quantidade do Material não Informado ou Inválido. Verifique..."));
    const std::optional<double> custo = numeroDigitado(edtcusto->text());
    if (!custo)
        return parar(edtcusto, QStringLiteral("Custo Padrão do Material Inválido. Verifique..."));
    if (*custo < 0)
        return parar(edtcusto, QStringLiteral("Custo Padrão do Material não Informado ou Inválido. Verifique..."));

    ResultadoAcerto r;
    try {
        r = GravarAcertoEstoque(*tr_, EmpresaAtual, material, tipo, *quantidade, *custo, UsuarioAtual, AgoraEstacao());
        if (!r.gravado) {
            tr_->rollback();
            return parar(edtmateria_prima, r.mensagem);
        }
        tr_->commit();
    } catch (const ErroRegistroEmUso& e) {
        tr_->rollback();
        MensagemAtencao(e.mensagem());
        return;
    } catch (...) {
        if (tr_->isActive())
            tr_->rollback();
        throw;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual,
                     edtdescricao->text().trimmed() + QStringLiteral(" ( ") + QString::number(material) +
                         QStringLiteral(" )"),
                     QStringLiteral("Alteração"),
                     QStringLiteral("Saldo Anterior..: ") + milhar(r.saldoAnterior) + QStringLiteral(" Tipo ") +
                         r.movimento.tipo + QStringLiteral("  Quantidade..: ") + milhar(r.movimento.quantidade));
    if (tipo == TipoAcerto::EstoqueAtual && r.saldoAnterior != saldoMostrado_)
        MensagemAtencao(QStringLiteral("O saldo do material foi alterado por outro usuário de %1 para %2 antes da "
                                       "gravação. O acerto foi calculado sobre o saldo gravado.")
                            .arg(milhar(saldoMostrado_), milhar(r.saldoAnterior)));
    btnlimparClick();
}
