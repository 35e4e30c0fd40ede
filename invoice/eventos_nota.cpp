/*
 * Lists the documents tied to one invoice in a grid and opens the one behind a row. Reabrir binds
 * the invoice to the union query and fills the grid; double click, F3 and F4 lead to AbrirEvento,
 * which uses the row's ORIGEM to choose a screen or the abrirNota callback. A screen learns its
 * document from the shared SerieDocumento and NumeroDocumento, set just before it opens and reset
 * afterwards.
 */
#include "invoice/eventos_nota.h"

#include "frames/formularios.h"
#include "platform/ui/table_model.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace eventos_nota {

// The four branches must keep the same eight columns in the same order: the names come from the
// first SELECT, and ORDER BY 6 means EMISSAO. UNION drops identical rows, so a transport bill that
// holds the key in two of its lines appears once.
QString SqlEventosNota()
{
    return QStringLiteral(
        "SELECT C.EMPRESA, 0 AS SERIE_NF, 0 AS NUMERO_NF, C.SERIE, C.NUMERO, CAST(C.EMISSAO AS DATE) AS EMISSAO, "
        "CAST('CCE' AS VARCHAR(3)) AS TIPO, 1 AS ORIGEM FROM IT_NOTA_CARTA_CORRECAO C "
        "WHERE C.EMPRESA = :EMPRESA AND C.SERIE = :SERIE AND C.NUMERO = :NUMERO "
        "UNION "
        "SELECT E.EMPRESA, 0, 0, 0, E.NUMERO, CAST(E.RECEBIMENTO AS DATE), 'CTE', 2 FROM ENTRADA E "
        "WHERE E.EMPRESA = :EMPRESA AND E.SERIE_NOTA_FISCAL_SAIDA = :SERIE AND E.NUMERO_NOTA_FISCAL_SAIDA = :NUMERO "
        "UNION "
        "SELECT I.EMPRESA, 0, 0, I.SERIE, I.NUMERO, CAST(CT.EMISSAO AS DATE), 'CTE', 3 FROM IT_CONHECIMENTO_TRANSPORTE I "
        "JOIN CONHECIMENTO_TRANSPORTE CT ON (CT.EMPRESA = I.EMPRESA AND CT.SERIE = I.SERIE AND CT.NUMERO = I.NUMERO) "
        "WHERE I.EMPRESA = :EMPRESA AND I.ARQUIVO_XML_NFE = :CHAVE "
        "UNION "
        "SELECT R.EMPRESA, R.SERIE_NOTA_FISCAL, R.NUMERO_NOTA_FISCAL, R.SERIE, R.NUMERO, CAST(N.EMISSAO AS DATE), "
        "'NFD', 4 FROM IT_NOTA_REFERENCIADA R "
        "JOIN NOTA N ON (N.EMPRESA = R.EMPRESA AND N.SERIE = R.SERIE AND N.NUMERO = R.NUMERO) "
        "WHERE R.EMPRESA = :EMPRESA AND R.IDENTIFICACAO_ARQUIVO_XML = :CHAVE "
        "ORDER BY 6");
}

GradeEventosNota::GradeEventosNota(db::Transaction& transacao, QWidget* parent)
    : QTableView(parent), eventos(transacao, SqlEventosNota())
{
    setObjectName(QStringLiteral("dbnota_fiscal_eventos"));
    modelo_ = new ui::DataTableModel(eventos, this);
    modelo_->setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Número"), 90},
                         {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 50},
                         {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90}});
    modelo_->setupView(this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    connect(this, &QTableView::doubleClicked, this, [this] { AbrirEvento(); });
}

GradeEventosNota::~GradeEventosNota() = default;

// With a blank key, CHAVE is bound as null. Equality with null matches nothing, so the transport
// bill and referencing invoice branches stay empty while the other two still answer.
void GradeEventosNota::Reabrir(int empresa, int serie, int numero, const QString& chave)
{
    eventos.close();
    eventos.transaction().ensureActive();
    eventos.setInt(QStringLiteral("EMPRESA"), empresa);
    eventos.setInt(QStringLiteral("SERIE"), serie);
    eventos.setInt(QStringLiteral("NUMERO"), numero);
    // An invoice without a key is carried and referenced by nothing.
    if (chave.trimmed().isEmpty())
        eventos.setValue(QStringLiteral("CHAVE"), QVariant());
    else
        eventos.setString(QStringLiteral("CHAVE"), chave.trimmed());
    eventos.open();
}

void GradeEventosNota::AbrirEvento()
{
    if (!eventos.isActive() || eventos.isEmpty())
        return;
    // Without a current row the first one is taken. Grid rows count from 0 and records from 1, so
    // row 0 is record 1.
    const int linha = currentIndex().isValid() ? currentIndex().row() : 0;
    eventos.setRecNo(linha + 1);
    const int numero = eventos.field(QStringLiteral("NUMERO")).asInt();
    if (!(numero > 0))
        return;
    const int origem = eventos.field(QStringLiteral("ORIGEM")).asInt();
    const QString serie = eventos.field(QStringLiteral("SERIE")).asString();
    // The shared values must be set before the form opens. The freight branch of the union yields
    // 0 as its series, so an empty text is passed instead.
    if (origem == Conhecimento || origem == EntradaFrete) {
        // A freight entry is the purchase invoice that registered it.
        SerieDocumento = origem == Conhecimento ? serie : QString();
        NumeroDocumento = numero;
        AbrirFormulario(origem == Conhecimento ? QStringLiteral("Tfrmmov_conhecimento_transporte")
                                               : QStringLiteral("Tfrmmov_nota_fiscal_compra"),
                        nullptr, true);
    } else if (origem == NotaReferenciadora && abrirNota) {
        abrirNota(eventos.field(QStringLiteral("SERIE")).asInt(), numero);
    }
    // Reached by each kind of row, even a correction letter that opened nothing. Without the
    // reset, the document would remain selected for whatever reads these values next.
    SerieDocumento.clear();
    NumeroDocumento = 0;
    TituloTelaAtiva = titulo;
    if (!formulario.isEmpty())
        TelaAtual = CodigoTelaSistema(formulario);
}

void GradeEventosNota::keyPressEvent(QKeyEvent* evento)
{
    // Requiring no modifiers lets combinations such as Alt+F4 pass on to the base class.
    if ((evento->key() == Qt::Key_F3 || evento->key() == Qt::Key_F4) && evento->modifiers() == Qt::NoModifier) {
        AbrirEvento();
        return;
    }
    // Rows are never removed here.
    if (evento->key() == Qt::Key_Delete && (evento->modifiers() & Qt::ControlModifier))
        return;
    QTableView::keyPressEvent(evento);
}

} // namespace eventos_nota
