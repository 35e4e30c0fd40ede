/*
 * Lets a user keep the list of favourite screens for the current company in an editable grid over
 * REGISTRO_TELA_FAVORITO. Typed text passes through setters on the dataset, and a post then runs
 * validarAntesGravar, the SQL and aposGravar, which commits. Changing rows, leaving the grid and
 * starting a new row store a pending edit through GravarFavorito, which turns a refusal or a
 * database error into a cancelled row. Lookups and dataset share the data module's general
 * transaction, so dm must exist before the screen is built.
 */
#include "app/ufavorito_tela.h"

#include "app/erros.h"
#include "app/formularios.h"
#include "app/globais.h"
#include "app/menu_principal.h"
#include "app/mensagens.h"
#include "app/protocolo_pesquisa.h"
#include "app/udm.h"
#include "app/uprivilegio_acesso.h"
#include "platform/db/editable_dataset.h"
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

// validarAntesGravar compares FAVORITO with these two texts exactly, so typed text has to go
// through NormalizarFavorito first.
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
        // Selecting the row already being edited leaves its edit open.
        if (dataSet()->isEditing() && row != currentRow())
            tela_.GravarFavorito();
        // The move goes ahead whatever GravarFavorito returned: on failure it has already
        // cancelled the edit, so nothing pending follows to the new row.
        RecordSetRowSource::setCurrentRow(row);
    }

private:
    Tfrmcad_favorito_tela& tela_;
};

} // namespace

// Case and surrounding blanks are ignored: " s " gives "Sim", "nao" gives "Não". Other text, an
// empty one included, returns atual, so a typing slip leaves the field unchanged.
QString NormalizarFavorito(const QString& digitado, const QString& atual)
{
    const QString t = digitado.trimmed().toUpper();
    if (t == QLatin1String("S") || t == QLatin1String("SIM"))
        return Sim;
    if (t == QLatin1String("N") || t == QLatin1String("NAO") || t == QStringLiteral("NÃO"))
        return Nao;
    return atual;
}

// Keeps the first character and lowers the rest, then cuts at 25 characters: "CADASTRO DE
// CLIENTES" becomes "Cadastro de clientes". An empty description gives an empty name.
QString NomeExibicaoTela(const QString& descricao)
{
    return (descricao.left(1) + descricao.mid(1, 100).toLower()).left(25);
}

// An empty optional means that the number has no row, which differs from a row with an empty
// description. Callers also use this as a plain existence test.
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
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    dm->trgeral->ensureActive();

    // The outer join keeps a favourite in the list even when its screen has no row in
    // TELA_SISTEMA; NOME_TELA is then null. That column belongs to the joined table, so the insert
    // and update statements leave it out.
    qrfavorito = std::make_unique<db::EditableDataset>(
        *dm->trgeral,
        QStringLiteral("SELECT R.EMPRESA, R.USUARIO, R.TELA, T.DESCRICAO NOME_TELA, R.NOME_EXIBICAO, R.FAVORITO "
                       "FROM REGISTRO_TELA_FAVORITO R LEFT OUTER JOIN TELA_SISTEMA T ON (T.CADASTRO = R.TELA) "
                       "WHERE R.EMPRESA = :EMPRESA AND R.USUARIO = :USUARIO"));
    qrfavorito->setInsertSql(QStringLiteral("INSERT INTO REGISTRO_TELA_FAVORITO (EMPRESA, USUARIO, TELA, "
                                            "NOME_EXIBICAO, FAVORITO) VALUES (:EMPRESA, :USUARIO, :TELA, "
                                            ":NOME_EXIBICAO, :FAVORITO)"));
    // The row is found by the number it had before the edit, since TELA itself may be what
    // changed.
    qrfavorito->setModifySql(QStringLiteral("UPDATE REGISTRO_TELA_FAVORITO SET TELA = :TELA, NOME_EXIBICAO = "
                                            ":NOME_EXIBICAO, FAVORITO = :FAVORITO WHERE EMPRESA = :EMPRESA AND "
                                            "USUARIO = :USUARIO AND TELA = :OLD_TELA"));
    qrfavorito->setDeleteSql(QStringLiteral("DELETE FROM REGISTRO_TELA_FAVORITO WHERE EMPRESA = :OLD_EMPRESA AND "
                                            "USUARIO = :OLD_USUARIO AND TELA = :OLD_TELA"));
    // TELA is left null here, and the focus handling relies on that to recognise an untouched new
    // row.
    qrfavorito->onNewRecord = [](db::RecordSet& r) {
        r.field("EMPRESA").setInt(EmpresaAtual);
        r.field("USUARIO").setInt(UsuarioAtual);
        r.field("FAVORITO").setString(Sim);
    };
    // Text that is not a number becomes 0, which DefinirTela treats as no screen. The setter hands
    // back what DefinirTela left in the field, so a rejected number ends as null.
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
    // Retaining the transaction's context on commit lets the open dataset go on being used after
    // the deletion.
    qrfavorito->afterDelete = [](db::RecordSet&) { dm->trgeral->commitRetaining(); };

    dbfavorito = new QTableView(this);
    dbfavorito->setObjectName(QStringLiteral("dbfavorito"));
    dbfavorito->setMinimumSize(640, 300);
    modelo = new ui::DataTableModel(new FonteFavoritos(*qrfavorito, *this), this);
    modelo->setColumns({
        {QStringLiteral("TELA"), QStringLiteral("Tela"), 60},
        {QStringLiteral("NOME_TELA"), QStringLiteral("Nome da Tela no Sistema"), 280, {}, {}, {}, {}, true},
        {QStringLiteral("NOME_EXIBICAO"), QStringLiteral("Nome de Exibição nos Favoritos"), 200},
        {QStringLiteral("FAVORITO"), QStringLiteral("Favorito"), 60, Qt::AlignCenter},
    });
    modelo->setEditable(true);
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
    DeclararTeclasAjudaHistorico(*this);
}

Tfrmcad_favorito_tela::~Tfrmcad_favorito_tela()
{
    if (qrfavorito && qrfavorito->isEditing())
        qrfavorito->cancel();
}

void Tfrmcad_favorito_tela::screenShown()
{
    // The constructor merely prepares the dataset; this call is what sets its parameters and opens
    // it.
    btnLimparClick();
    modelo->setupView(dbfavorito);
    dbfavorito->horizontalHeader()->setStretchLastSection(true);
}

void Tfrmcad_favorito_tela::screenClosing()
{
    if (qrfavorito->isEditing())
        qrfavorito->cancel();
    qrfavorito->close();
}

// Drops a pending edit and reads the list again. The parameters are set between close and open, so
// the new result follows the present company and user.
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

// A pending row is stored first; if it is refused, no new row is appended.
void Tfrmcad_favorito_tela::NovoFavorito()
{
    if (qrfavorito->isEditing() && !GravarFavorito())
        return;
    qrfavorito->append();
}

// Writes number, system name and suggested display name together so that they describe the same
// screen; a display name typed earlier is replaced. Zero or an unknown number clears the three
// fields.
void Tfrmcad_favorito_tela::DefinirTela(int tela)
{
    // The search can get here while the row is merely being browsed, and fields need an open edit
    // before they are written.
    if (!qrfavorito->isEditing())
        qrfavorito->edit();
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

// Runs inside post(), before the SQL. It refuses a row by showing the message and throwing, which
// makes post() stop.
void Tfrmcad_favorito_tela::validarAntesGravar()
{
    db::RecordSet& r = *qrfavorito;
    // A row without a known screen skips the checks; if its post succeeds, aposGravar finds no
    // description and removes it.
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
    // The duplicate test is for inserts: a stored row being updated would find itself in the
    // table.
    if (r.state() == db::DatasetState::Insert
        && FavoritoJaLancado(EmpresaAtual, UsuarioAtual, r.field("TELA").asInt())) {
        MensagemAtencao(QStringLiteral("A Tela  \"") + r.field("NOME_TELA").asString()
                        + QStringLiteral("\"  já se Encontra Lançada. Verifique..."));
        throw FavoritoRecusado();
    }
}

// The removal branch has no commit of its own because the afterDelete handler makes it.
void Tfrmcad_favorito_tela::aposGravar()
{
    // A favourite whose screen was removed in the meantime does not stay.
    if (DescricaoTelaSistema(qrfavorito->field("TELA").asInt()))
        dm->trgeral->commitRetaining();
    else
        qrfavorito->remove();
}

// Returns true when nothing was pending or the post succeeded. On false the edit is already
// cancelled, so callers have nothing to clean up.
bool Tfrmcad_favorito_tela::GravarFavorito()
{
    if (!qrfavorito->isEditing())
        return true;
    try {
        qrfavorito->post();
        return true;
    } catch (const FavoritoRecusado&) {
        // The refusal came before any SQL and its message was shown, so neither a rollback nor a
        // log entry is needed.
        qrfavorito->cancel();
    } catch (const std::exception& erro) {
        // The rollback undoes the failed work but keeps the shared transaction usable. It also
        // takes back other uncommitted work in that transaction.
        dm->trgeral->rollbackRetaining();
        qrfavorito->cancel();
        GravarLogErro(QString::fromUtf8(erro.what()));
        TraduzirErroBanco(erro);
    }
    return false;
}

void Tfrmcad_favorito_tela::PesquisarTelaFavorito()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_TELA");
    // Only the screens the user may open.
    pedido.filtro.condicoes.append({QStringLiteral("P.CONSULTAR"), QStringLiteral("="), QStringLiteral("2")});
    const RespostaPesquisa r = Pesquisar(pedido, [this] {
        AbrirFormulario(QStringLiteral("Tfrmcons_tela_sistema"), this, true);
    });
    // These shared globals are reset whether or not something was chosen; without a choice the row
    // stays as it was.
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
    // A new row is not in the table yet, so cancelling it is the whole deletion.
    if (qrfavorito->state() == db::DatasetState::Insert) {
        qrfavorito->cancel();
        return;
    }
    if (qrfavorito->isEditing())
        qrfavorito->cancel();
    qrfavorito->remove();
}

bool Tfrmcad_favorito_tela::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbfavorito) {
        switch (evento->type()) {
        case QEvent::FocusIn:
            // Entering the grid offers a new row, unless an edit is open, as when focus returns
            // from a cell editor.
            if (!qrfavorito->isEditing()) {
                NovoFavorito();
                // The model counts rows from 0, so record number 4 selects row 3; qMax keeps a
                // record number of 0 from giving row -1.
                dbfavorito->setCurrentIndex(modelo->index(qMax(0, qrfavorito->recNo() - 1), 0));
            }
            break;
        case QEvent::FocusOut:
            // A cell editor is a descendant of the grid, so moving focus into it does not count as
            // leaving.
            if (qrfavorito->isEditing() && !dbfavorito->isAncestorOf(QApplication::focusWidget())) {
                // An untouched new row is dropped when the grid is left.
                if (qrfavorito->state() == db::DatasetState::Insert && qrfavorito->field("TELA").isNull())
                    qrfavorito->cancel();
                else
                    GravarFavorito();
            }
            break;
        case QEvent::KeyPress: {
            auto* tecla = static_cast<QKeyEvent*>(evento);
            // Returning true for F4 and Ctrl+Delete consumes the key, so the grid does not act on
            // it as well.
            if (tecla->key() == Qt::Key_F4) {
                PesquisarTelaFavorito();
                return true;
            }
            if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::ControlModifier) {
                ExcluirFavorito();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
