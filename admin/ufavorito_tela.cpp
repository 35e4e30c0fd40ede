/*
 * Keeps the logged user's favourite screens, one grid row each, stored as the user goes, without a
 * save button. Keys, typed text and focus changes all work on one dataset, qrfavorito: entering
 * the grid opens a new row, and leaving a row or the grid goes through SairLinha to
 * GravarFavorito. Its post runs validarAntesGravar before the statement and aposGravar after it,
 * so checking, writing and committing happen together. A row that fails is cancelled. linhaTocada_
 * tells a new row the user has begun from one merely opened, and naGrade_ remembers whether the
 * focus was last in the grid.
 */
#include "admin/ufavorito_tela.h"
#include "platform/ui/screen.h"

#include "services/erros.h"
#include "frames/formularios.h"
#include "services/globais.h"
#include "frames/menu_principal.h"
#include "services/mensagens.h"
#include "frames/protocolo_pesquisa.h"
#include "services/udm.h"
#include "admin/uprivilegio_acesso.h"
#include "platform/db/editable_dataset.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/ui/table_model.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// In the order of the setColumns list in the constructor; the cursor code compares these numbers,
// so both must change together.
enum Coluna { ColTela = 0, ColNomeTela = 1, ColNomeExibicao = 2, ColFavorito = 3 };

const QString Sim = QStringLiteral("Sim");
const QString Nao = QStringLiteral("Não");

// A refused row: its message was shown; the row is to be cancelled.
struct FavoritoRecusado : std::exception {
    const char* what() const noexcept override { return "favorito recusado"; }
};

// The grid's rows: moving to another row stores the one being edited first,
// the way the screen stores it (a refused row is cancelled, not kept).
class FonteFavoritos : public ui::RecordSetRowSource {
public:
    FonteFavoritos(db::RecordSet& dados, Tfrmcad_favorito_tela& tela) : RecordSetRowSource(dados), tela_(tela) {}
    void setCurrentRow(int row) override
    {
        // A move along the same row must not store it, so only another row counts. SairLinha's
        // answer is not needed: stored, dropped or refused, the row is out of edit state before
        // the base class moves.
        if (dataSet()->isEditing() && row != currentRow())
            tela_.SairLinha();
        RecordSetRowSource::setCurrentRow(row);
    }

private:
    Tfrmcad_favorito_tela& tela_;
};

} // namespace

// Runs on the text typed into FAVORITO, with the field's value as atual: " sim " is trimmed and
// raised to "SIM" and gives "Sim", while "x" or an empty text gives back what was there.
QString NormalizarFavorito(const QString& digitado, const QString& atual)
{
    const QString t = digitado.trimmed().toUpper();
    if (t == QLatin1String("S") || t == QLatin1String("SIM"))
        return Sim;
    if (t == QLatin1String("N") || t == QLatin1String("NAO") || t == QStringLiteral("NÃO"))
        return Nao;
    return atual;
}

// The cut to 25 comes last: "RELATORIO DE VENDAS POR VENDEDOR" becomes "Relatorio de vendas por
// v". An empty description gives an empty label, which validarAntesGravar refuses.
QString NomeExibicaoTela(const QString& descricao)
{
    return (descricao.left(1) + descricao.mid(1, 100).toLower()).left(25);
}

// Existence is told by the optional, not by the text: a registered screen with an empty
// description still gives a value.
std::optional<QString> DescricaoTelaSistema(int tela)
{
    dm->trgeral->ensureActive();
    db::Query q(*dm->trgeral, QStringLiteral("SELECT DESCRICAO FROM TELA_SISTEMA WHERE CADASTRO = :CADASTRO"));
    q.setInt("CADASTRO", tela);
    q.open();
    if (q.eof())
        return std::nullopt;
    return q.field("DESCRICAO").asString();
}

bool FavoritoJaLancado(int empresa, int usuario, int tela)
{
    dm->trgeral->ensureActive();
    db::Query q(*dm->trgeral, QStringLiteral("SELECT TELA FROM REGISTRO_TELA_FAVORITO WHERE EMPRESA = :EMPRESA AND "
                                             "USUARIO = :USUARIO AND TELA = :TELA"));
    q.setInt("EMPRESA", empresa);
    q.setInt("USUARIO", usuario);
    q.setInt("TELA", tela);
    q.open();
    return !q.eof();
}

Tfrmcad_favorito_tela::Tfrmcad_favorito_tela(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcad_favorito_tela"), parent)
{
    setWindowTitle(QStringLiteral("Configuração dos Favoritos..."));
    // Every user arranges his own favourites: no right is asked for.
    setChecksAccess(false);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    dm->trgeral->ensureActive();

    // The outer join keeps a favourite whose screen is no longer registered; its NOME_TELA is then
    // null. That column is for display: none of the write statements names it.
    qrfavorito = std::make_unique<db::EditableDataset>(
        *dm->trgeral,
        QStringLiteral("SELECT R.EMPRESA, R.USUARIO, R.TELA, T.DESCRICAO NOME_TELA, R.NOME_EXIBICAO, R.FAVORITO "
                       "FROM REGISTRO_TELA_FAVORITO R LEFT OUTER JOIN TELA_SISTEMA T ON (T.CADASTRO = R.TELA) "
                       "WHERE R.EMPRESA = :EMPRESA AND R.USUARIO = :USUARIO"));
    qrfavorito->setInsertSql(QStringLiteral("INSERT INTO REGISTRO_TELA_FAVORITO (EMPRESA, USUARIO, TELA, "
                                            "NOME_EXIBICAO, FAVORITO) VALUES (:EMPRESA, :USUARIO, :TELA, "
                                            ":NOME_EXIBICAO, :FAVORITO)"));
    // TELA can be edited and also finds the row, so the WHERE takes its old value: changing screen
    // 12 to 30 sets TELA = 30 where TELA = 12. With :TELA there it would look for row 30 and miss
    // the one being changed.
    qrfavorito->setModifySql(QStringLiteral("UPDATE REGISTRO_TELA_FAVORITO SET TELA = :TELA, NOME_EXIBICAO = "
                                            ":NOME_EXIBICAO, FAVORITO = :FAVORITO WHERE EMPRESA = :EMPRESA AND "
                                            "USUARIO = :USUARIO AND TELA = :OLD_TELA"));
    qrfavorito->setDeleteSql(QStringLiteral("DELETE FROM REGISTRO_TELA_FAVORITO WHERE EMPRESA = :OLD_EMPRESA AND "
                                            "USUARIO = :OLD_USUARIO AND TELA = :OLD_TELA"));
    qrfavorito->onNewRecord = [](db::RecordSet& r) {
        r.field("EMPRESA").setInt(EmpresaAtual);
        r.field("USUARIO").setInt(UsuarioAtual);
        r.field("FAVORITO").setString(Sim);
    };
    // DefinirTela fills three fields, and the value handed back is what it left in TELA, not the
    // typed text. "abc" converts to 0, so the field ends null.
    qrfavorito->setTextSetter(QStringLiteral("TELA"), [this](db::Field, const QString& texto) {
        DefinirTela(texto.trimmed().toInt());
        return qrfavorito->field("TELA").value();
    });
    qrfavorito->setTextSetter(QStringLiteral("FAVORITO"), [](db::Field f, const QString& texto) {
        return QVariant(NormalizarFavorito(texto, f.asString()));
    });
    qrfavorito->setTextSetter(QStringLiteral("NOME_EXIBICAO"), [](db::Field, const QString& texto) {
        return QVariant(texto.left(25));
    });
    qrfavorito->beforePost = [this](db::RecordSet&) { validarAntesGravar(); };
    qrfavorito->afterPost = [this](db::RecordSet&) { aposGravar(); };
    qrfavorito->afterDelete = [](db::RecordSet&) { dm->trgeral->commitRetaining(); };

    dbfavorito = new QTableView(this);
    dbfavorito->setObjectName(QStringLiteral("dbfavorito"));
    dbfavorito->setMinimumSize(640, 300);
    modelo = new ui::DataTableModel(new FonteFavoritos(*qrfavorito, *this), this);
    ui::ColumnSpec colTela{QStringLiteral("TELA"), QStringLiteral("Tela"), 60};
    colTela.buttonClick = [this](int) { PesquisarTelaFavorito(); };
    ui::ColumnSpec colFavorito{QStringLiteral("FAVORITO"), QStringLiteral("Favorito"), 60, Qt::AlignCenter};
    colFavorito.pickList = {Nao, Sim};
    colFavorito.bold = true;
    modelo->setColumns({
        colTela,
        {QStringLiteral("NOME_TELA"), QStringLiteral("Nome da Tela no Sistema"), 280, {}, {}, {}, {}, true},
        {QStringLiteral("NOME_EXIBICAO"), QStringLiteral("Nome de Exibição nos Favoritos"), 200},
        colFavorito,
    });
    modelo->setEditable(true);
    // Qt gives a view a new selection model each time a model is set, so the connection below has
    // to come after this.
    modelo->setupView(dbfavorito);
    dbfavorito->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbfavorito->horizontalHeader()->setStretchLastSection(true);
    connect(dbfavorito->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Tfrmcad_favorito_tela::colunaMudou);
    qrfavorito->addObserver([this](db::RecordSet& r, db::RecordSet::Event e, int) {
        if (e == db::RecordSet::Event::StateChanged && r.state() == db::DatasetState::Insert)
            linhaTocada_ = false; // the defaults of a new row do not count
        else if (e == db::RecordSet::Event::FieldChanged && r.state() == db::DatasetState::Insert)
            linhaTocada_ = true;
    });
    btnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
    btnLimpar->setAutoDefault(false);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnLimpar);
    botoes->addWidget(btnSair);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(dbfavorito, 1);
    coluna->addLayout(botoes);

    dbfavorito->installEventFilter(this);
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnLimparClick(); }, btnLimpar, Qt::Key_F5, true});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // The grid's own keys, also while a cell is being edited.
    const auto naGrade = [this](int tecla, Qt::KeyboardModifiers mods, std::function<void()> acao) {
        keys().addAction({tecla, mods, std::move(acao), false, dbfavorito});
    };
    naGrade(Qt::Key_F4, Qt::NoModifier, [this] { PesquisarTelaFavorito(); });
    naGrade(Qt::Key_Delete, Qt::ControlModifier, [this] { ExcluirFavorito(); });
    naGrade(Qt::Key_Return, Qt::NoModifier, [this] { TeclaEnterGrade(); });
    naGrade(Qt::Key_Enter, Qt::NoModifier, [this] { TeclaEnterGrade(); });
    naGrade(Qt::Key_Down, Qt::NoModifier, [this] { TeclaBaixoGrade(); });
    DeclararTeclasAjudaHistorico(*this);
    conexaoFoco_ = connect(qApp, &QApplication::focusChanged, this, &Tfrmcad_favorito_tela::focoMudou);
}

Tfrmcad_favorito_tela::~Tfrmcad_favorito_tela()
{
    // Widgets going away move the focus: nothing of this screen may run then.
    disconnect(conexaoFoco_);
    if (qrfavorito && qrfavorito->isEditing())
        qrfavorito->cancel();
}

void Tfrmcad_favorito_tela::screenShown()
{
    btnLimparClick();
}

void Tfrmcad_favorito_tela::screenClosing()
{
    // An edit still open is dropped, not stored. When the focus went to btnSair first, focoMudou
    // has already dealt with the row.
    if (qrfavorito->isEditing())
        qrfavorito->cancel();
    qrfavorito->close();
}

void Tfrmcad_favorito_tela::btnLimparClick()
{
    if (qrfavorito->isEditing())
        qrfavorito->cancel();
    qrfavorito->close();
    dm->trgeral->ensureActive();
    qrfavorito->setInt("EMPRESA", EmpresaAtual);
    qrfavorito->setInt("USUARIO", UsuarioAtual);
    qrfavorito->open();
}

void Tfrmcad_favorito_tela::NovoFavorito()
{
    if (qrfavorito->isEditing() && !SairLinha())
        return;
    qrfavorito->append();
}

// Both the typed code and the lookup end here. With code 12 registered as "CADASTRO DE CLIENTES",
// NOME_TELA gets that text and NOME_EXIBICAO "Cadastro de clientes", replacing any label typed
// before.
void Tfrmcad_favorito_tela::DefinirTela(int tela)
{
    if (!qrfavorito->isEditing())
        qrfavorito->edit();
    // Code 0 stands for no screen and saves the query. The three fields are cleared together, so
    // no name stays beside a missing code.
    const std::optional<QString> descricao = tela == 0 ? std::nullopt : DescricaoTelaSistema(tela);
    if (!descricao) {
        qrfavorito->field("TELA").setNull();
        qrfavorito->field("NOME_TELA").setNull();
        qrfavorito->field("NOME_EXIBICAO").setNull();
        return;
    }
    qrfavorito->field("TELA").setInt(tela);
    qrfavorito->field("NOME_TELA").setString(*descricao);
    qrfavorito->field("NOME_EXIBICAO").setString(NomeExibicaoTela(*descricao));
}

void Tfrmcad_favorito_tela::validarAntesGravar()
{
    db::RecordSet& r = *qrfavorito;
    // A row without a registered screen is not refused here; aposGravar looks the screen up again
    // after the post and removes the row if there is none.
    if (r.field("TELA").isNull() || !DescricaoTelaSistema(r.field("TELA").asInt()))
        return;
    if (r.field("NOME_EXIBICAO").asString().trimmed().isEmpty()) {
        MensagemAtencao(QStringLiteral("Nome de Exibição da Tela Favorita não Informado ou Inválido. Verifique..."));
        throw FavoritoRecusado();
    }
    const QString favorito = r.field("FAVORITO").asString();
    if (favorito != Nao && favorito != Sim) {
        MensagemAtencao(QStringLiteral("Marque como \"Sim\" ou \"Não\" para exibir esta Tela como Favorita."));
        throw FavoritoRecusado();
    }
    // Only for a new row: one being edited is already stored and would be found as its own
    // duplicate.
    if (r.state() == db::DatasetState::Insert
        && FavoritoJaLancado(EmpresaAtual, UsuarioAtual, r.field("TELA").asInt())) {
        MensagemAtencao(mensagemJaLancada());
        throw FavoritoRecusado();
    }
}

QString Tfrmcad_favorito_tela::mensagemJaLancada() const
{
    return QStringLiteral("A Tela  \"") + qrfavorito->field("NOME_TELA").asString()
           + QStringLiteral("\"  já se Encontra Lançada. Verifique...");
}

// Runs inside post(), after the statement. Either way the work is committed: directly, or by
// afterDelete once the row is removed.
void Tfrmcad_favorito_tela::aposGravar()
{
    // A favourite whose screen was removed in the meantime does not stay.
    if (DescricaoTelaSistema(qrfavorito->field("TELA").asInt()))
        dm->trgeral->commitRetaining();
    else
        qrfavorito->remove();
}

bool Tfrmcad_favorito_tela::GravarFavorito()
{
    if (!qrfavorito->isEditing())
        return true;
    try {
        qrfavorito->post();
        return true;
    } catch (const FavoritoRecusado&) {
        // Refused before the statement was sent, so there is nothing to roll back.
        qrfavorito->cancel();
    } catch (const std::exception& erro) {
        dm->trgeral->rollbackRetaining();
        // Another station of the same user storing the same screen meets the
        // key, after this one's check found nothing yet: told as the check tells it.
        const auto* banco = dynamic_cast<const db::Error*>(&erro);
        // State and message are both read before cancel(), which takes away the row they come
        // from. Only a new row is told as a duplicate.
        const bool jaLancada = banco && banco->isUniqueViolation() && qrfavorito->state() == db::DatasetState::Insert;
        const QString mensagem = jaLancada ? mensagemJaLancada() : QString();
        qrfavorito->cancel();
        if (jaLancada) {
            MensagemAtencao(mensagem);
            return false;
        }
        GravarLogErro(QString::fromUtf8(erro.what()));
        TraduzirErroBanco(erro);
    }
    return false;
}

bool Tfrmcad_favorito_tela::SairLinha()
{
    // Such a row holds only its defaults, with no screen chosen, so it goes without a message and
    // counts as left properly.
    if (qrfavorito->state() == db::DatasetState::Insert && !linhaTocada_) {
        qrfavorito->cancel();
        return true;
    }
    return GravarFavorito();
}

void Tfrmcad_favorito_tela::irPara(int linha, int coluna)
{
    dbfavorito->setCurrentIndex(modelo->index(linha, coluna));
}

// The side the cursor came from sets the direction: from column 0 it goes on to 2, from 2 or 3
// back to 0, and with no previous cell to 2. irPara brings this method in again with the new
// column, which is not ColNomeTela, so it ends there.
void Tfrmcad_favorito_tela::colunaMudou(const QModelIndex& atual, const QModelIndex& anterior)
{
    // The screen's description is not typed: the cursor passes over it.
    if (atual.isValid() && atual.column() == ColNomeTela)
        irPara(atual.row(), anterior.isValid() && anterior.column() > ColNomeTela ? ColTela : ColNomeExibicao);
}

void Tfrmcad_favorito_tela::TeclaEnterGrade()
{
    ui::closeCellEditor(dbfavorito, true);
    const QModelIndex atual = dbfavorito->currentIndex();
    if (!atual.isValid())
        return;
    if (atual.column() < ColFavorito) {
        irPara(atual.row(), atual.column() == ColTela ? ColNomeExibicao : atual.column() + 1);
        return;
    }
    if (qrfavorito->field("TELA").isNull()) {
        // Moving the focus out makes focoMudou call SairLinha, which drops the new row if it is
        // untouched.
        btnSair->setFocus(Qt::TabFocusReason);
        return;
    }
    TeclaBaixoGrade();
}

void Tfrmcad_favorito_tela::TeclaBaixoGrade()
{
    ui::closeCellEditor(dbfavorito, true);
    const int linha = modelo->currentRow();
    if (linha + 1 < modelo->rowCount()) {
        irPara(linha + 1, ColTela);
        return;
    }
    // Past the last row: a new one, unless the new row is still untouched.
    if (!(qrfavorito->state() == db::DatasetState::Insert && !linhaTocada_))
        NovoFavorito();
    // Asked again, as appending or a refused row can change which row is current.
    irPara(modelo->currentRow(), ColTela);
}

// naGrade_ keeps the last side, so only crossing the border acts: going in opens a new row, going
// out stores or drops the pending one.
void Tfrmcad_favorito_tela::focoMudou(QWidget*, QWidget* agora)
{
    // A dialog over the screen (lookup, question) neither enters nor leaves the grid.
    if (!agora || agora->window() != this || !qrfavorito->isActive())
        return;
    // A cell editor is a descendant of the view, so opening one does not count as leaving the
    // grid.
    const bool naGrade = agora == dbfavorito || dbfavorito->isAncestorOf(agora);
    if (naGrade == naGrade_)
        return;
    // Set before acting, as the steps below can move the focus and bring this method in again.
    naGrade_ = naGrade;
    if (naGrade) {
        if (!qrfavorito->isEditing())
            NovoFavorito();
        irPara(modelo->currentRow(), ColTela);
    } else if (qrfavorito->isEditing()) {
        SairLinha();
    }
}

void Tfrmcad_favorito_tela::PesquisarTelaFavorito()
{
    // What is typed in the cell gives way to the chosen screen.
    ui::closeCellEditor(dbfavorito, false);
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_TELA");
    // Only the screens the user may open.
    pedido.filtro.condicoes.append({QStringLiteral("P.CONSULTAR"), QStringLiteral("="), QStringLiteral("2")});
    const RespostaPesquisa r = Pesquisar(pedido, [this] {
        AbrirFormulario(QStringLiteral("Tfrmcons_tela_sistema"), this, true);
    });
    IndicePesquisaNome.clear();
    TituloTelaAtiva = windowTitle();
    if (r.escolheu())
        DefinirTela(r.codigo);
}

void Tfrmcad_favorito_tela::ExcluirFavorito()
{
    if (qrfavorito->isEmpty() && !qrfavorito->isEditing())
        return;
    if (!Confirmar(QStringLiteral("Deseja realmente excluir esta tela dos favoritos?")))
        return;
    // A new row is not in the table yet, so cancelling it is all the deletion it needs.
    if (qrfavorito->state() == db::DatasetState::Insert) {
        qrfavorito->cancel();
        return;
    }
    // Unsaved changes are dropped first, so the delete works on the row as stored; afterDelete
    // then commits.
    if (qrfavorito->isEditing())
        qrfavorito->cancel();
    qrfavorito->remove();
}

bool Tfrmcad_favorito_tela::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbfavorito && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Left from the display name goes back to the screen code.
        if (tecla->key() == Qt::Key_Left && tecla->modifiers() == Qt::NoModifier
            && dbfavorito->currentIndex().column() == ColNomeExibicao) {
            irPara(dbfavorito->currentIndex().row(), ColTela);
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
