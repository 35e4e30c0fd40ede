/*
 * Shows and edits the documents an invoice refers to: a field for the document model above a grid
 * of references. PaginaReferenciasNota builds both and gives the grid its SQL and callbacks, which
 * read the invoice header afresh through query1. The model drives the layout: leaving the field or
 * choosing in its lookup makes AjustarColunas pick the visible columns. A row is prefilled from
 * NovaReferencia, checked by ValidarReferencia before the post, then dropped or committed after
 * it. Entering the grid of an editable invoice saves the header first. AdicionarReferenciaChave
 * takes the same steps for a bare key, without the grid.
 */
#include "invoice/grade_referencias_nota.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "invoice/chave_acesso.h"
#include "invoice/nota_fiscal_venda.h"
#include "invoice/referencias_nota.h"
#include "invoice/registro_nota.h"
#include "invoice_flow/importacao_nota_referenciada.h"
#include "platform/db/query.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/data_source.h"
#include "platform/ui/dialogs.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/importacao_documentos.h"
#include "services/mensagens.h"
#include "services/parsis.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace referencias_nota {

namespace {

// The first four names are the table's key, and the UPDATE built below skips them by position with
// mid(4). A new column must go after SEQ, or it would never be updated.
const char* const kColunasReferencia[] = {"EMPRESA", "SERIE", "NUMERO", "SEQ", "EMISSAO", "CNPJ_CPF",
                                          "INSCRICAO_ESTADUAL", "ESTADO", "CODIGO_ESTADO_IBGE", "SERIE_NOTA_FISCAL",
                                          "NUMERO_NOTA_FISCAL", "IDENTIFICACAO_ARQUIVO_XML", "NUMERO_CUPOM_FISCAL",
                                          "NUMERO_CONTADOR_CUPOM_FISCAL"};

// The grid's columns by position (referencias_nota::Coluna).
const char* const kCamposGradeReferencia[] = {"IDENTIFICACAO_ARQUIVO_XML", "SERIE_NOTA_FISCAL", "NUMERO_NOTA_FISCAL",
                                              "EMISSAO", "CNPJ_CPF", "INSCRICAO_ESTADUAL", "ESTADO", "NOME_ESTADO",
                                              "NUMERO_CUPOM_FISCAL", "NUMERO_CONTADOR_CUPOM_FISCAL"};

int numeroNotaReferencia(NotaFiscalVenda& n) { return n.query1.field(QStringLiteral("NUMERO")).asInt(); }

// Copies what the reference rules need from the header on screen. It is built again at each use,
// so a change of model, customer or purpose counts at the next check.
NotaReferenciadora referenciadora(NotaFiscalVenda& n)
{
    auto f = [&n](const char* c) { return n.query1.field(QString::fromLatin1(c)); };
    NotaReferenciadora r;
    r.empresa = n.empresa();
    r.serie = n.serie();
    r.numero = numeroNotaReferencia(n);
    r.modelo = f("MODELO_NOTA_REFERENCIADA").asString().trimmed();
    // The header stores this flag as text, and "2" is the value that means yes; the entry-invoice
    // flag below reads the same way.
    r.produtor = f("NOTA_FISCAL_PRODUTOR").asString() == QLatin1String("2");
    r.finalidade = f("FINALIDADE_EMISSAO_NFE").asString();
    r.notaEntrada = f("NOTA_ENTRADA").asString() == QLatin1String("2");
    r.cliente = f("CLIENTE").asInt();
    r.cnpjCliente = f("CNPJ_CPF_CLIENTE").asString();
    r.ieCliente = f("IE_RG_CLIENTE").asString();
    r.estadoCliente = f("ESTADO_CLIENTE").asString();
    return r;
}

// Takes a copy of the row, so the rules work on plain values and cannot change the record set.
DocumentoReferenciado documentoDaLinha(const db::RecordSet& l)
{
    auto f = [&l](const char* c) { return l.field(QString::fromLatin1(c)); };
    DocumentoReferenciado r;
    r.seq = f("SEQ").asInt();
    r.emissao = f("EMISSAO").asDate();
    r.cnpjCpf = f("CNPJ_CPF").asString();
    r.inscricaoEstadual = f("INSCRICAO_ESTADUAL").asString();
    r.estado = f("ESTADO").asString();
    r.nomeEstado = f("NOME_ESTADO").asString();
    r.codigoEstadoIbge = f("CODIGO_ESTADO_IBGE").asInt();
    r.serieNota = f("SERIE_NOTA_FISCAL").asInt();
    r.numeroNota = f("NUMERO_NOTA_FISCAL").asInt();
    r.chave = f("IDENTIFICACAO_ARQUIVO_XML").asString();
    r.coo = f("NUMERO_CUPOM_FISCAL").asInt();
    r.ccf = f("NUMERO_CONTADOR_CUPOM_FISCAL").asInt();
    return r;
}

// The state's name and IBGE code always change together: with no state found both become null, so
// a row cannot keep the name of the state it had before.
void preencherEstado(db::RecordSet& l, const std::optional<EstadoReferencia>& e)
{
    l.field(QStringLiteral("NOME_ESTADO")).setValue(e ? QVariant(e->nome) : QVariant());
    l.field(QStringLiteral("CODIGO_ESTADO_IBGE")).setValue(e ? QVariant(e->codigoIbge) : QVariant());
}

// The count runs per invoice, in the invoice's own transaction, so rows posted there but not yet
// committed are counted too. With rows 1 and 3 left after a deletion the next is 4: the gap at 2
// is not filled.
int proximoSeqReferencia(NotaFiscalVenda& n)
{
    db::Query q(n.trnota, QStringLiteral("SELECT MAX(SEQ) FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :E AND SERIE = :S "
                                         "AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), n.empresa());
    q.setInt(QStringLiteral("S"), n.serie());
    q.setInt(QStringLiteral("N"), numeroNotaReferencia(n));
    q.open();
    return q.field(0).asInt() + 1;
}

// Looks the model up and sets its description in the header. An unknown or empty code clears both
// the code and the description. With manterCodigo a code that was found is left as the bound field
// holds it; without it the trimmed code is written, as the lookup needs.
void lerModeloReferencia(NotaFiscalVenda& n, const QString& codigo, bool manterCodigo)
{
    n.trgeral.ensureActive();
    db::Query m(n.trgeral, QStringLiteral("SELECT DESCRICAO FROM MODELO_DOCUMENTO_FISCAL WHERE CADASTRO = :C"));
    m.setString(QStringLiteral("C"), codigo.trimmed());
    m.open();
    // The header may be only browsing at this point, and its fields are assigned below, so it is
    // put into edit first. This happens even when the code turns out to be unknown, because
    // clearing is a change as well.
    if (!n.query1.isEditing())
        n.query1.edit();
    const bool achou = !codigo.trimmed().isEmpty() && !m.isEmpty();
    if (achou && !manterCodigo)
        n.query1.field(QStringLiteral("MODELO_NOTA_REFERENCIADA")).setString(codigo.trimmed());
    if (!achou)
        n.query1.field(QStringLiteral("MODELO_NOTA_REFERENCIADA")).setNull();
    n.query1.field(QStringLiteral("DESCRICAO_NOTA_REFERENCIADA")).setValue(achou ? m.field(0).value() : QVariant());
}

} // namespace

// Reads the invoice that a key names, or gives nothing when the key cannot lead to items. The
// caller takes nothing as a reason not to offer the import.
std::optional<DocumentoNotaReferenciada> DocumentoDaChave(const QString& chave, const QString& cnpjEmpresa)
{
    // The length is tested on the digits alone, so a key typed in groups of four, "9999 9999 ...",
    // still counts as 44.
    const QString digitos = ExtrairDigitos(chave);
    const OrigemReferencia o = OrigemChaveReferencia(chave, cnpjEmpresa);
    // Only an invoice has items: a transport bill's number names no invoice.
    if (!(o.numero > 0) || o.serie.isEmpty() || digitos.size() != 44 || DividirChaveAcesso(digitos).modelo != "55")
        return std::nullopt;
    DocumentoNotaReferenciada d;
    d.entrada = o.modoAbertura == QLatin1String("Entrada");
    d.numero = o.numero;
    d.serie = o.serie;
    d.cnpjFornecedor = o.cnpjEmitente;
    return d;
}

// The grid works on the invoice's transaction, so its rows are saved or undone along with the
// invoice. It keeps a reference to the invoice, which must outlive it.
GradeReferenciasNota::GradeReferenciasNota(NotaFiscalVenda& nota, QWidget* parent)
    : GradeDetalhe(nota.trnota, parent), nota_(nota)
{
    setObjectName(QStringLiteral("dbnota_fiscal_referenciada"));
}

// The trimmed model code, or an empty text while the header is closed. An empty text matches none
// of the known models, so callers fall to their default column.
QString GradeReferenciasNota::modeloNota() const
{
    return nota_.query1.isActive() ? nota_.query1.field(QStringLiteral("MODELO_NOTA_REFERENCIADA")).asString().trimmed()
                                   : QString();
}

// Fits the caption and the visible columns to the header's model and producer flag. It must run
// again whenever either of them may have changed, and does nothing before the grid has its columns
// or while the header is closed.
void GradeReferenciasNota::AjustarColunas()
{
    if (!modelo || !nota_.query1.isActive())
        return;
    const bool produtor = nota_.query1.field(QStringLiteral("NOTA_FISCAL_PRODUTOR")).asString() == QLatin1String("2");
    const ColunasReferencia c = AjustarColunasNotaReferenciada(produtor, modeloNota());
    QList<ui::ColumnSpec> colunas = this->modelo->columns();
    // The columns are set again only when the caption really differs. Hiding comes afterwards, so
    // that it applies to the columns as finally set.
    if (!c.tituloChave.isEmpty() && colunas[Chave].caption != c.tituloChave) {
        colunas[Chave].caption = c.tituloChave;
        this->modelo->setColumns(colunas);
    }
    // The position in the column list is also the Coluna value, so the rule's set of visible
    // columns can be tested with the plain index.
    for (int i = 0; i < colunas.size(); ++i)
        setColumnHidden(i, !c.visiveis.contains(i));
    // Enter on the leading field of the last, empty row leaves for the carrier.
    const QString m = modeloNota();
    // Models 55 and 57 are identified by their key and 2D by the coupon number. For every other
    // model the number column becomes the exit column.
    const bool chave = m == QLatin1String("55") || m == QLatin1String("57");
    const bool cupom = m == QLatin1String("2D");
    colunaSaida = QString::fromLatin1(kCamposGradeReferencia[chave ? Chave : cupom ? Coo : Numero]);
}

// Reads the references of the invoice on screen again, then refits the columns, since another
// invoice may have another model.
void GradeReferenciasNota::Reabrir()
{
    // A header still being inserted has no saved references. It is queried as number 0, so a
    // number already shown on screen does not bring in rows stored under it.
    const bool gravada = nota_.query1.isActive() && nota_.query1.state() != db::DatasetState::Insert;
    const int numero = gravada ? numeroNotaReferencia(nota_) : 0;
    reabrir([&](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), nota_.empresa());
        q.setInt(QStringLiteral("SERIE"), nota_.serie());
        q.setInt(QStringLiteral("NUMERO"), numero);
    });
    AjustarColunas();
}

void GradeReferenciasNota::focusInEvent(QFocusEvent* evento)
{
    // The base class goes first, because it may change the current cell or pass the focus on. The
    // checks that follow look at the state it leaves.
    GradeDetalhe::focusInEvent(evento);
    // The leading field of the model: the key, the coupon's number or the series.
    if (!modelo || modelo->rowCount() == 0 || !hasFocus())
        return;
    const QString m = modeloNota();
    const int coluna = m == QLatin1String("55") || m == QLatin1String("57") ? Chave
                       : m == QLatin1String("2D")                          ? Coo
                                                                            : Serie;
    // The model's leading column may be hidden for this invoice, in which case the series is
    // tried. If that is hidden too, the cursor stays where it is.
    const int primeira = isColumnHidden(coluna) ? Serie : coluna;
    // The row is kept and only the column moves. Without a current cell the row is -1, and qMax
    // turns it into the first row.
    if (currentIndex().column() != primeira && !isColumnHidden(primeira))
        setCurrentIndex(modelo->index(qMax(0, currentIndex().row()), primeira));
}

// Builds the page under pai, which owns it, and hands the grid and the model field back through
// the two reference parameters. The callbacks hold the invoice by reference, so it must live as
// long as the page; acoes is copied into them, and its members may be left empty.
QWidget* PaginaReferenciasNota(NotaFiscalVenda& nota, ui::DataSource* cabecalho, QWidget* pai,
                               GradeReferenciasNota*& grade, ui::DataCodeEdit*& campoModelo, AcoesPaginaReferencias acoes)
{
    auto* pagina = new QWidget(pai);
    auto* layout = new QVBoxLayout(pagina);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Modelo"), pagina));
    campoModelo = new ui::DataCodeEdit(pagina);
    campoModelo->setObjectName(QStringLiteral("edtmodelo_nota_referenciada"));
    campoModelo->bind(cabecalho, QStringLiteral("MODELO_NOTA_REFERENCIADA"));
    campoModelo->bindDescription(cabecalho, QStringLiteral("DESCRICAO_NOTA_REFERENCIADA"));
    campoModelo->codeEdit()->setMaximumLength(2);
    campoModelo->codeEdit()->setCharCase(ui::CharCase::Upper);
    topo->addWidget(campoModelo, 1);
    layout->addLayout(topo);
    grade = new GradeReferenciasNota(nota, pagina);
    layout->addWidget(grade, 1);

    // The callbacks outlive this call, so they capture these plain pointer copies and not the
    // caller's variables behind grade and campoModelo.
    auto* g = grade;
    auto* m = campoModelo;
    g->focarModelo = [m] { m->codeEdit()->setFocus(); };
    // The title is read when a callback runs, not now, since the page may not yet sit in its final
    // window.
    const auto titulo = [g] { return g->window()->windowTitle(); };
    m->setLookup([&nota, g, m, titulo](ui::Trigger) {
        if (!nota.NotaEditavel)
            return;
        PedidoPesquisa p;
        p.indiceNome = QStringLiteral("IDXDESCRICAO_MODELO_DOCUMENTO");
        p.modo = QStringLiteral("n");
        RespostaPesquisa r = PesquisarDaTela(titulo(), p, QStringLiteral("Tfrmcons_modelo_documento_fiscal"));
        const QString codigo = r.texto.trimmed();
        // The code field takes at most two characters, so a longer answer is ignored like an empty
        // one, and the header stays as it was.
        if (!codigo.isEmpty() && codigo.size() <= 2) {
            lerModeloReferencia(nota, codigo, false);
            g->AjustarColunas();
        }
        // The name index is shared by the searches, so it is emptied whether or not something was
        // chosen, to keep this search from affecting the next.
        IndicePesquisaNome.clear();
        m->codeEdit()->selectAll();
    });
    m->setOpenRegistration([titulo] {
        RestaurarTelaAtiva restaurar{titulo()};
        AbrirFormulario(QStringLiteral("Tfrmcad_modelo_documento_fiscal"), nullptr, true);
    });
    // The typed code is already in the bound field, hence manterCodigo. On an invoice that cannot
    // be edited the lookup is skipped, as it would put the header into edit, but the columns are
    // still fitted.
    QObject::connect(m, &ui::DataCodeEdit::left, g, [&nota, g, m] {
        if (nota.NotaEditavel)
            lerModeloReferencia(nota, m->codeEdit()->text(), true);
        g->AjustarColunas();
    });

    auto& d = g->dados;
    const QStringList colunas = [] {
        QStringList c;
        for (const char* n : kColunasReferencia)
            c << QString::fromLatin1(n);
        return c;
    }();
    QStringList sets, selecao;
    // Leaves out the four key columns, so the first pair is "EMISSAO = :EMISSAO". The key only
    // appears in the WHERE, with its old values.
    for (const QString& c : colunas.mid(4))
        sets << c + QStringLiteral(" = :") + c;
    for (const QString& c : colunas)
        selecao << QStringLiteral("R.") + c;
    // The state's name is not stored with the reference and comes from the join. The outer join
    // keeps rows whose state is empty or not registered.
    d.setSelectSql(QStringLiteral("SELECT %1, AE.NOME AS NOME_ESTADO FROM IT_NOTA_REFERENCIADA R "
                                  "LEFT OUTER JOIN ALIQUOTA_ESTADO AE ON (AE.EMPRESA = R.EMPRESA AND AE.ESTADO = R.ESTADO) "
                                  "WHERE R.EMPRESA = :EMPRESA AND R.SERIE = :SERIE AND R.NUMERO = :NUMERO ORDER BY R.SEQ")
                       .arg(selecao.join(QStringLiteral(", "))));
    // The join puts ", :" between names and the template supplies the first colon, giving
    // "(:EMPRESA, :SERIE, :NUMERO, ...)". One list feeds both halves, so names and parameters stay
    // in step.
    d.setInsertSql(QStringLiteral("INSERT INTO IT_NOTA_REFERENCIADA (%1) VALUES (:%2)")
                       .arg(colunas.join(QStringLiteral(", ")), colunas.join(QStringLiteral(", :"))));
    d.setModifySql(QStringLiteral("UPDATE IT_NOTA_REFERENCIADA SET %1 WHERE EMPRESA = :OLD_EMPRESA AND "
                                  "SERIE = :OLD_SERIE AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ")
                       .arg(sets.join(QStringLiteral(", "))));
    d.setDeleteSql(QStringLiteral("DELETE FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :OLD_EMPRESA AND "
                                  "SERIE = :OLD_SERIE AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    // The callback reads the highest SEQ when it is called, so the number can be later than the
    // one onNewRecord put in the row.
    g->numerarAoGravar(QStringLiteral("SEQ"), [&nota] { return proximoSeqReferencia(nota); });

    // Starts a row with the invoice's key and the defaults of NovaReferencia. When that gives
    // nothing, the focus goes back to the model field and the row is abandoned.
    d.onNewRecord = [&nota, g](db::RecordSet& r) {
        if (!nota.NotaEditavel)
            throw ui::SilentAbort();
        const auto nova = NovaReferencia(nota.trnota, referenciadora(nota));
        if (!nova) {
            if (g->focarModelo)
                g->focarModelo();
            throw ui::SilentAbort();
        }
        r.field(QStringLiteral("EMPRESA")).setInt(nota.empresa());
        r.field(QStringLiteral("SERIE")).setInt(nota.serie());
        r.field(QStringLiteral("NUMERO")).setInt(numeroNotaReferencia(nota));
        r.field(QStringLiteral("SEQ")).setInt(nova->seq);
        // With neither a document number nor a state to suggest, these fields are left alone and
        // not filled with empty texts.
        if (!nova->cnpjCpf.isEmpty() || !nova->estado.isEmpty()) {
            r.field(QStringLiteral("CNPJ_CPF")).setString(nova->cnpjCpf);
            r.field(QStringLiteral("INSCRICAO_ESTADUAL")).setString(nova->inscricaoEstadual);
            r.field(QStringLiteral("ESTADO")).setString(nova->estado);
            r.field(QStringLiteral("NOME_ESTADO")).setValue(db::textOrNull(nova->nomeEstado));
            // Without a state name the code would be meaningless, so it is stored as null, not as
            // 0.
            r.field(QStringLiteral("CODIGO_ESTADO_IBGE"))
                .setValue(nova->nomeEstado.isEmpty() ? QVariant() : QVariant(nova->codigoEstadoIbge));
        }
    };

    // Field rules.
    d.setTextSetter(QStringLiteral("ESTADO"), [&nota, &d](db::Field, const QString& texto) -> QVariant {
        // The lookup also sets the name and IBGE code of the row, so the three fields agree. A
        // text that names no state empties all of them.
        const auto e = LerEstadoReferencia(nota.trnota, nota.empresa(), texto);
        preencherEstado(d, e);
        return e ? QVariant(e->estado) : QVariant();
    });
    d.setTextSetter(QStringLiteral("CNPJ_CPF"), [](db::Field, const QString& texto) -> QVariant {
        const QString v = CnpjCpfReferencia(texto);
        return db::textOrNull(v);
    });
    d.setTextSetter(QStringLiteral("INSCRICAO_ESTADUAL"),
                    [](db::Field, const QString& texto) -> QVariant { return texto.toUpper(); });
    d.setUnreadableMessage(QStringLiteral("EMISSAO"),
                           QStringLiteral("Data da Emissão não informado ou inválido. Verifique...%1"));
    // The column takes a date with time, so the typed day is stored at midnight; an emptied cell
    // becomes null.
    d.setValueSetter(QStringLiteral("EMISSAO"), [](db::Field, const db::Typed& t) -> QVariant {
        return t.isNull() ? QVariant() : QVariant(QDateTime(t.date(), QTime(0, 0)));
    });

    // The last check before the row is written. The header is read again here, as its model
    // decides what the row must hold.
    d.beforePost = [&nota](db::RecordSet& r) {
        if (!nota.NotaEditavel)
            throw ui::SilentAbort();
        if (!ValidarReferencia(nota.trnota, referenciadora(nota), documentoDaLinha(r)))
            throw ui::SilentAbort();
    };
    d.beforeDelete = [&nota](db::RecordSet&) {
        if (!nota.NotaEditavel)
            throw ui::SilentAbort();
    };
    // Only the key and the document numbers count. CNPJ, state registration and state may come
    // prefilled by onNewRecord, so a row holding just those is still untouched.
    g->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("IDENTIFICACAO_ARQUIVO_XML")).asString().trimmed().isEmpty() &&
               r.field(QStringLiteral("SERIE_NOTA_FISCAL")).asInt() == 0 &&
               r.field(QStringLiteral("NUMERO_NOTA_FISCAL")).asInt() == 0 &&
               r.field(QStringLiteral("NUMERO_CUPOM_FISCAL")).asInt() == 0 &&
               r.field(QStringLiteral("NUMERO_CONTADOR_CUPOM_FISCAL")).asInt() == 0;
    };
    // After the save: a row with nothing to reference goes again; a row
    // naming an invoice by its key offers that invoice's items.
    g->conferirAposPostar = [&nota, acoes](db::RecordSet& r) -> std::optional<QString> {
        // The answer has two meanings: an empty text sends the row away without a message, while
        // nullopt keeps it.
        const NotaReferenciadora ref = referenciadora(nota);
        if (ReferenciaDescartada(ref.modelo, documentoDaLinha(r)))
            return QString();
        // The row is made permanent before the question, so it stays even if the user declines or
        // the import fails. The transaction remains open for further work.
        nota.trnota.commitRetaining();
        // No items are offered while an import is already running, nor for a producer's invoice.
        if (nota.EmImportacao || ref.produtor)
            return std::nullopt;
        const auto documento = DocumentoDaChave(r.field(QStringLiteral("IDENTIFICACAO_ARQUIVO_XML")).asString(),
                                                ParsisEmpresaAtual().CNPJ());
        // The document is tested first, so the user is asked only when the key really names an
        // invoice.
        if (!documento || !Confirmar(QStringLiteral("Deseja Importar os Produtos da Nota Fiscal de Entrada?")))
            return std::nullopt;
        importacao::IniciarSelecao();
        // The follow-up step runs only when items were actually chosen.
        if (acoes.escolherItens && acoes.escolherItens(*documento) && acoes.aposImportarItens)
            acoes.aposImportarItens();
        return std::nullopt;
    };
    // The question names what the row is known by: the key for models 55 and 57, the invoice
    // number for the rest. An empty text is given when the invoice cannot be edited.
    g->perguntaExclusaoLinha = [&nota, g]() -> QString {
        if (!nota.NotaEditavel)
            return {};
        const QString m = g->dados.isActive() ? nota.query1.field(QStringLiteral("MODELO_NOTA_REFERENCIADA")).asString()
                                              : QString();
        const QString chave = g->dados.field(QStringLiteral("IDENTIFICACAO_ARQUIVO_XML")).asString();
        if (m == QLatin1String("55"))
            return QStringLiteral("Desejas Realmente Excluir a Chave da NFe Referenciada Nº ") + chave + QStringLiteral(" ?");
        if (m == QLatin1String("57"))
            return QStringLiteral("Desejas Realmente Excluir a Chave do CTe Referenciado Nº ") + chave + QStringLiteral(" ?");
        return QStringLiteral("Desejas Realmente Excluir a Nota Fiscal Referenciada Nº ") +
               g->dados.field(QStringLiteral("NUMERO_NOTA_FISCAL")).asString() + QStringLiteral(" ?");
    };
    // They go into the invoice's file: another station may have transmitted
    // it since the grid was entered.
    g->recusarPeloCabecalho(
        {QStringLiteral("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"),
         [&nota](db::Query& q) {
             q.setInt(QStringLiteral("E"), nota.empresa());
             q.setInt(QStringLiteral("S"), nota.serie());
             // These values are read when the query runs, so it checks the invoice now on screen.
             q.setInt(QStringLiteral("N"), numeroNotaReferencia(nota));
         },
         [&nota] { return QStringLiteral("Nota Fiscal %1").arg(numeroNotaReferencia(nota)); }},
        [](const QString& status) {
            // The status comes from the table, not from the header in memory. An empty text lets
            // the change go on.
            return status_nota::Bloqueia(status)
                       ? QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal.").arg(status)
                       : QString();
        },
        [&nota] { nota.AbrirCabecalho(numeroNotaReferencia(nota)); });
    // The rows carry the invoice's number, so the header must be saved before any is added. A
    // failed save keeps the user out of the grid; an invoice that cannot be edited is entered
    // without saving.
    g->aoEntrar = [&nota, acoes] {
        if (!nota.NotaEditavel)
            return true;
        // Runs before the save, so whatever it puts into the header is part of what is saved.
        if (acoes.guardarCabecalho)
            acoes.guardarCabecalho();
        if (!nota.Gravar(false))
            return false;
        // Set only after the save succeeded, so a refused save leaves the inclusion mode
        // unchanged.
        nota.ModoInclusao = modo_inclusao::Gravada;
        return true;
    };

    const auto col = [](int campo, const char* titulo, int largura) {
        return ui::ColumnSpec{QString::fromLatin1(kCamposGradeReferencia[campo]), QString::fromUtf8(titulo), largura};
    };
    // The order must follow the Coluna values, because the settings below and AjustarColunas index
    // this list by them.
    QList<ui::ColumnSpec> c = {
        col(Chave, "Chave da NF-e", 380),  col(Serie, "Série", 50),
        col(Numero, "Número", 80),          col(Emissao, "Emissão", 85),
        col(CnpjCpf, "CNPJ / CPF", 130),    col(Inscricao, "Insc. Estadual", 110),
        col(Estado, "Estado", 55),          col(NomeEstado, "Nome do Estado", 180),
        col(Coo, "Número COO", 90),         col(Ccf, "Número CCF", 90),
    };
    // Eleven groups of four make the 44 digits of an access key.
    c[Chave].mask = QStringLiteral("9999 9999 9999 9999 9999 9999 9999 9999 9999 9999 9999;0;_");
    c[Estado].charCase = ui::CharCase::Upper;
    c[Inscricao].charCase = ui::CharCase::Upper;
    // The name follows from the state typed beside it, so it is not edited by hand.
    c[NomeEstado].readOnly = true;
    g->definirColunas(c);
    // Gives the state code chosen in the search, or an empty text when nothing was chosen or the
    // answer is longer than two letters.
    g->colunaCodigo(QStringLiteral("ESTADO"), [&nota, titulo]() -> QString {
        if (!nota.NotaEditavel)
            return {};
        PedidoPesquisa p;
        p.indiceNome = QStringLiteral("IDXNOME_ESTADO");
        p.modo = QStringLiteral("n");
        RestaurarTelaAtiva restaurar{titulo()};
        const RespostaPesquisa r =
            Pesquisar(p, [] { AbrirFormulario(QStringLiteral("Tfrmcons_aliquota_estado"), nullptr, true); });
        const QString uf = r.texto.trimmed();
        return uf.isEmpty() || uf.size() > 2 ? QString() : uf;
    });
    if (ui::DataItemDelegate* delegado = g->delegado())
        delegado->setCellKey(QStringLiteral("NOME_ESTADO"), Qt::Key_F3, [titulo](int) {
            // The guard is a named local, so it lasts until the registration form returns.
            RestaurarTelaAtiva restaurar{titulo()};
            AbrirFormulario(QStringLiteral("Tfrmcad_aliquota_estado"), nullptr, true);
            return QString();
        });
    // Decides whether Enter leaves the grid: only on the last row, and only when its leading field
    // is empty. With 3 rows, row 1 stays and row 2, the last, is tested; a closed or empty grid
    // counts as being on the last row.
    g->saiNoEnter = [g] {
        auto& dd = g->dados;
        const bool ultima = !dd.isActive() || dd.isEmpty() || g->modelo->currentRow() >= g->modelo->rowCount() - 1;
        if (!ultima)
            return false;
        const QString coluna = g->colunaSaida;
        if (coluna == QLatin1String("IDENTIFICACAO_ARQUIVO_XML"))
            return !dd.isActive() || dd.field(coluna).asString().trimmed().isEmpty();
        if (coluna == QLatin1String("NUMERO_CUPOM_FISCAL"))
            return !dd.isActive() || dd.field(coluna).asInt() == 0;
        return !dd.isActive() || dd.field(QStringLiteral("SERIE_NOTA_FISCAL")).asInt() == 0;
    };
    g->sair = [acoes] {
        if (acoes.irParaTransportadora)
            acoes.irParaTransportadora();
    };
    return pagina;
}

// Adds a reference from a key alone, for callers without a row in the grid. It returns false, with
// nothing inserted, when no reference can be started or the rules refuse it. An open grid does not
// show the new row until it is read again.
bool AdicionarReferenciaChave(NotaFiscalVenda& nota, const QString& chave)
{
    const NotaReferenciadora ref = referenciadora(nota);
    auto nova = NovaReferencia(nota.trnota, ref);
    if (!nova)
        return false;
    nova->chave = chave;
    // Here the discard rule is applied before the insert, while the grid applies it after the
    // post, so no row has to be removed again.
    if (!ValidarReferencia(nota.trnota, ref, *nova) || ReferenciaDescartada(ref.modelo, *nova))
        return false;
    db::Query q(nota.trnota, QStringLiteral("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, "
                                            "IDENTIFICACAO_ARQUIVO_XML, CNPJ_CPF, INSCRICAO_ESTADUAL, ESTADO, "
                                            "CODIGO_ESTADO_IBGE) VALUES (:E, :S, :N, :SEQ, :K, :CNPJ, :IE, :UF, :IBGE)"));
    q.setString(QStringLiteral("CNPJ"), nova->cnpjCpf);
    q.setString(QStringLiteral("IE"), nova->inscricaoEstadual);
    q.setString(QStringLiteral("UF"), nova->estado);
    q.setInt(QStringLiteral("IBGE"), nova->codigoEstadoIbge);
    q.setInt(QStringLiteral("E"), ref.empresa);
    q.setInt(QStringLiteral("S"), ref.serie);
    q.setInt(QStringLiteral("N"), ref.numero);
    q.setInt(QStringLiteral("SEQ"), nova->seq);
    q.setString(QStringLiteral("K"), chave);
    q.execute();
    // Commits everything pending in the invoice's transaction, not just this row, and keeps the
    // transaction usable.
    nota.trnota.commitRetaining();
    return true;
}

} // namespace referencias_nota
