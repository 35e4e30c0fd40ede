// The entry screen's three detail lists: due dates and the cost-centre split
// typed in their grids, legal texts through their editor; and the supervisor
// password the screen asks once per entry.
#include "purchase_invoice/umov_nota_fiscal_compra.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/usenha.h"
#include "parties/campos_parte.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "purchase_invoice/campos_entrada.h"
#include "purchase_invoice/detalhes_entrada.h"
#include "purchase_invoice/editor_itens_entrada.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Starts with line breaks because it is appended to a reason, which both password prompts put in
// front of it.
const QString SenhaDoSupervisor = QStringLiteral("\r\rPor favor, Informe a Senha de Administrador do Sistema.");

} // namespace

// ---- supervisor password ----------------------------------------------------

bool Tfrmmov_nota_fiscal_compra::PedirSenhaAdministrador(const QString& motivo)
{
    MensagemAtencao(motivo + SenhaDoSupervisor);
    const bool aceita = solicitarSenha ? solicitarSenha() : SolicitarSenhaPrevencao();
    // Only an acceptance is remembered; after a refusal the flag stays as it was. The flag is not
    // consulted here, so a caller that wants to ask only once must test it first, as
    // vencidoSemSenha does.
    if (aceita)
        SenhaAdministradorInformada = true;
    return aceita;
}

// Returns true without asking when there is nothing to forbid: no receipt date, no valid due date,
// two different days, or a company parameter other than "1". With the parameter at "1" and the
// receipt on 10 March, a due date of 10 March asks for the password and one of 11 March passes.
bool Tfrmmov_nota_fiscal_compra::AceitarVencimentoNoRecebimento(const QDate& vencimento)
{
    const db::Field recebimento = query1->field(QStringLiteral("RECEBIMENTO"));
    if (recebimento.isNull() || !vencimento.isValid() || vencimento != recebimento.asDate()
        || ParsisEmpresaAtual().texto(parsis::Coluna::PERMITE_USAR_EMISSAO_IGUAL_VENC) != QLatin1String("1"))
        return true;
    // Asked on every such due date: an earlier password does not release it.
    MensagemAtencao(QStringLiteral("A Data de Vencimento da Nota não pode ser Igual a Data de Entrada da Nota.")
                    + SenhaDoSupervisor);
    // The answer goes straight back and SenhaAdministradorInformada is left alone, so accepting
    // this date does not release the rules that rely on that flag.
    return solicitarSenha ? solicitarSenha() : SolicitarSenhaPrevencao();
}

// An item counts as linked only when both the order number and the order sequence are filled.
// FIRST 1 ends the search at the first such row, since only its existence matters. The query runs
// in the screen's own transaction, so it also sees items written there and not yet committed.
bool Tfrmmov_nota_fiscal_compra::ItensComPedido()
{
    db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 1 FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N AND "
                                          "NUMERO_PEDIDO IS NOT NULL AND SEQ_PEDIDO IS NOT NULL"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), inteiro("NUMERO"));
    q.open();
    return !q.isEmpty();
}

// The header is stored before its detail rows are typed; a stored header
// nobody changed is not saved again, but is refused as its save would
// refuse it.
bool Tfrmmov_nota_fiscal_compra::gravarAntesDosDetalhes()
{
    // On a read-only entry there is nothing to store, so the grid may be entered just to look at
    // its rows.
    if (!Editavel)
        return true;
    dsquery->storeAll();
    // Browse state with a number means stored and unchanged, so only the stored status is checked.
    // A new entry, or one being edited, goes through the full save. Either way, false keeps the
    // user out of the grid.
    if (query1->state() == db::DatasetState::Browse && inteiro("NUMERO") > 0)
        return recarregarCabecalho(true);
    return GravarAntesDaGrade(*this);
}

// The rows of a detail grid are written only while the entry takes them:
// another station may have closed it since the grid was entered.
void Tfrmmov_nota_fiscal_compra::recusarDetalhesNotaLancada(GradeDetalhe* grade)
{
    // The grid receives three things: how to read the stored status, the rule that turns a status
    // into a refusal text (empty: accepted), and what to do after a refusal, which is to load the
    // entry again so that the screen shows its stored state. The number is read inside the
    // functions, when they run, so this one set-up serves whichever entry is shown.
    grade->recusarPeloCabecalho({QStringLiteral("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"),
                                 [this](db::Query& q) {
                                     q.setInt(QStringLiteral("E"), EmpresaAtual);
                                     q.setInt(QStringLiteral("N"), inteiro("NUMERO"));
                                 },
                                 [this] { return QStringLiteral("Nota Fiscal %1").arg(inteiro("NUMERO")); }},
                                [](const QString& status) { return recusaNotaLancada(status); },
                                [this] {
                                    carregar(inteiro("NUMERO"));
                                    focar(edtnumero);
                                });
}

// ---- due dates ----------------------------------------------------------------

void Tfrmmov_nota_fiscal_compra::montarVencimentos(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    dbvencimentos = new GradeDetalhe(*trquery1, pagina);
    dbvencimentos->setObjectName(QStringLiteral("dbvencimentos"));
    layout->addWidget(dbvencimentos);
    dbvencimentos->perguntaExclusao = QStringLiteral("Confirma a Exclusão Permanente da Parcela ?");
    // A function and not a fixed text, because Editavel can change after the grid is built.
    dbvencimentos->perguntaExclusaoLinha = [this] {
        return Editavel ? dbvencimentos->perguntaExclusao : QString();
    };
    auto& d = dbvencimentos->dados;
    // Stored as timestamps, shown and typed as dates.
    d.setSelectSql(QStringLiteral("SELECT EMPRESA, NUMERO, SEQ, CAST(EMISSAO AS DATE) EMISSAO, CAST(VENCIMENTO AS DATE) "
                                  "VENCIMENTO, DIAS, VALOR, DOCUMENTO FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :EMPRESA "
                                  "AND NUMERO = :NUMERO ORDER BY SEQ"));
    d.setInsertSql(QStringLiteral("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, "
                                  "VALOR, DOCUMENTO) VALUES (:EMPRESA, :NUMERO, :SEQ, :EMISSAO, :VENCIMENTO, :DIAS, :VALOR, "
                                  ":DOCUMENTO)"));
    // The row is found by its OLD_ key, the values it was read with. SEQ is not in the SET list,
    // so an instalment keeps its number once stored.
    d.setModifySql(QStringLiteral("UPDATE IT_ENTRADA_VENCIMENTO SET EMISSAO = :EMISSAO, VENCIMENTO = :VENCIMENTO, DIAS = "
                                  ":DIAS, VALOR = :VALOR, DOCUMENTO = :DOCUMENTO WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = "
                                  ":OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral("DELETE FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = "
                                  ":OLD_NUMERO AND SEQ = :OLD_SEQ"));
    // Gives a new instalment its key and its defaults. SEQ is left out on purpose: numerarAoGravar
    // supplies it when the row is stored.
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(inteiro("NUMERO"));
        const db::Field recebimento = query1->field(QStringLiteral("RECEBIMENTO"));
        // Both dates of the entry and the company's parameter go in. When no valid date comes
        // back, EMISSAO stays null and is left to the check in beforePost.
        const QDate emissao = detalhes_entrada::EmissaoNovoVencimento(
            query1->field(QStringLiteral("EMISSAO")).asDate(), recebimento.asDate(),
            ParsisEmpresaAtual().USA_RECEBIMENTO_TITULO_PAGAR());
        if (emissao.isValid())
            r.field(QStringLiteral("EMISSAO")).setDate(emissao);
        r.field(QStringLiteral("DOCUMENTO")).setString(QStringLiteral("NF"));
    };
    // The number is asked for when the row is stored, not when it is created, so a row that is
    // cancelled uses none up.
    dbvencimentos->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        db::Transaction& tr = *trquery1;
        return detalhes_entrada::ProximoSeq(tr, QStringLiteral("IT_ENTRADA_VENCIMENTO"), EmpresaAtual, inteiro("NUMERO"));
    });
    // All four conditions must hold before a password is needed: a valid due date, earlier than
    // Hoje, no password accepted yet for this entry, and an item linked to an order. With Hoje at
    // 10 March, 9 March asks and 10 March does not. ItensComPedido stands last because it runs a
    // query, which the && spares when an earlier condition fails.
    const auto vencidoSemSenha = [this](const QDate& vencimento) {
        return vencimento.isValid() && vencimento < Hoje && !SenhaAdministradorInformada && ItensComPedido();
    };
    const QString vencimentoPassado = QStringLiteral("A Data de Vencimento não pode ser Menor do que a Data Atual.");
    // Here true means the due date is refused. The same rule is tested again in beforePost, but a
    // password accepted at this point sets SenhaAdministradorInformada, so the user is not asked
    // twice for it.
    RegrasDiasVencimentoEntrada(d, [this, vencidoSemSenha, vencimentoPassado](const QDate& vencimento) {
        return vencidoSemSenha(vencimento) && !PedirSenhaAdministrador(vencimentoPassado);
    });
    // The checks run from the cheapest to the most intrusive: field contents first, then a date in
    // the past, then a date equal to the receipt. Each refusal has told the user already and
    // throws SilentAbort, which keeps the row from being stored.
    d.beforePost = [this, vencidoSemSenha, vencimentoPassado](db::RecordSet& r) {
        const auto data = [&r](const char* c) {
            const db::Field f = r.field(QString::fromLatin1(c));
            return f.asDate();
        };
        const QDate vencimento = data("VENCIMENTO");
        const QString falta = detalhes_entrada::ConferirVencimento(
            data("EMISSAO"), vencimento, r.field(QStringLiteral("VALOR")).asDouble());
        if (!falta.isEmpty()) {
            MensagemAtencao(falta);
            throw ui::SilentAbort();
        }
        if (vencidoSemSenha(vencimento) && !PedirSenhaAdministrador(vencimentoPassado)) {
            // Refused: the row goes back to what is stored (a new one goes).
            QTimer::singleShot(0, dbvencimentos, [this] { dbvencimentos->cancelar(); });
            // The throw ends the store under way first; the queued cancel runs once control is
            // back in the event loop, so the row is not dropped in the middle of its own store.
            throw ui::SilentAbort();
        }
        if (!AceitarVencimentoNoRecebimento(vencimento)) {
            // Unlike the refusal above, the row is kept and the cursor goes back to its due date.
            // Column 3 is VENCIMENTO in the list given to definirColunas, so the index must follow
            // any change of that order. Without a current row, -1 becomes row 0.
            QTimer::singleShot(0, dbvencimentos, [this] {
                dbvencimentos->setCurrentIndex(
                    dbvencimentos->model()->index(std::max(0, dbvencimentos->currentIndex().row()), 3));
            });
            throw ui::SilentAbort();
        }
    };
    // The header must be stored before a row is typed, because the detail rows carry its number.
    dbvencimentos->aoEntrar = [this] { return gravarAntesDosDetalhes(); };
    recusarDetalhesNotaLancada(dbvencimentos);
    // A new row already holds the defaults from onNewRecord, so it cannot be told apart by being
    // empty. It counts as untouched while the three fields that the user fills are all null.
    dbvencimentos->linhaIntocada = [](const db::RecordSet& r) {
        return r.state() == db::DatasetState::Insert && r.field(QStringLiteral("DIAS")).isNull()
               && r.field(QStringLiteral("VENCIMENTO")).isNull() && r.field(QStringLiteral("VALOR")).isNull();
    };
    using ui::ColumnSpec;
    ColumnSpec seq{QStringLiteral("SEQ"), QStringLiteral("Parc."), 50};
    seq.readOnly = true;
    ColumnSpec emissao{QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90};
    emissao.mask = QStringLiteral("!99/99/0000;1;_");
    ColumnSpec dias{QStringLiteral("DIAS"), QStringLiteral("Dias"), 60};
    ColumnSpec vencimento{QStringLiteral("VENCIMENTO"), QStringLiteral("Vencto"), 90};
    vencimento.mask = QStringLiteral("!99/99/0000;1;_");
    ColumnSpec valor{QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")};
    ColumnSpec documento{QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 80};
    documento.charCase = ui::CharCase::Upper;
    dbvencimentos->definirColunas({seq, emissao, dias, vencimento, valor, documento});
    // Column 5 is DOCUMENTO, the last in the list above. Hidden, it is still part of the insert,
    // with the "NF" that onNewRecord put there.
    dbvencimentos->setColumnHidden(5, !ParsisEmpresaAtual().ativo(parsis::Coluna::INFORMA_DOCUMEN_ENTRADA_VENCTO));
    // EMISSAO is passed over by the typing but is not read-only, so it can still be corrected; SEQ
    // is both skipped and read-only.
    dbvencimentos->colunasPuladas = {QStringLiteral("SEQ"), QStringLiteral("EMISSAO")};
    dbvencimentos->pularAoEntrar = true;
    dbvencimentos->colunaDecimal(QStringLiteral("VALOR"));
    // Enter in "Vencto" on a row without a due date ends the typing.
    dbvencimentos->colunaSaida = QStringLiteral("VENCIMENTO");
    dbvencimentos->saiNoEnter = [this] {
        return dbvencimentos->dados.field(QStringLiteral("VENCIMENTO")).isNull();
    };
    // The unfinished row is dropped before the focus moves on, so that a row without a due date
    // does not stay behind in the grid. The argument true says that the due dates were left, which
    // may lead to the split first.
    dbvencimentos->sair = [this] {
        dbvencimentos->cancelar();
        sairDosDetalhes(true);
    };
}

// The focus into a detail grid of the stored entry, on a row to type in. The
// grid makes that row when it gains the focus; a focus given while a message
// box was closing reaches it only with the window's activation, which makes
// none, so the row is made here too.
void Tfrmmov_nota_fiscal_compra::EntrarNaGrade(GradeDetalhe* grade)
{
    grade->setFocus();
    // A blank row is made only for an open and empty list; a list with rows keeps them and gains
    // none. When the grid made the row itself on gaining the focus, the list is no longer empty
    // and this adds no second one.
    if (grade->dados.isActive() && grade->dados.isEmpty()) {
        grade->novaLinha();
        grade->setCurrentIndex(grade->model()->index(0, 0));
    }
}

// Where the typing of the due dates or the split goes on.
void Tfrmmov_nota_fiscal_compra::sairDosDetalhes(bool pelosVencimentos)
{
    // The flag keeps the split from leading back to itself. A freight bill that leaves the due
    // dates goes to the split when that tab is visible. Leaving the split, it goes to the
    // additional data if the company has GERA_SPED_FISCAL active, and to the closing button
    // otherwise.
    const QString tipo = rgtipo_nota_fiscal->currentValue();
    if (pelosVencimentos && pgcnota_fiscal->isTabVisible(pgcnota_fiscal->indexOf(tscentro_custo))) {
        pgcnota_fiscal->setCurrentWidget(tscentro_custo);
        EntrarNaGrade(dbcentro_custo);
    } else if (tipo == nota_compra::Compra || tipo == nota_compra::Despesa) {
        pgcnota_fiscal->setCurrentWidget(tsitens);
        editorItens->btnnovo_item->setFocus();
        // The focus alone starts nothing; the direct call begins the new item, so the typing can
        // go straight on.
        editorItens->btnnovo_itemClick();
    } else if (ParsisEmpresaAtual().ativo(parsis::Coluna::GERA_SPED_FISCAL)
               && (tipo == nota_compra::ConhecimentoFrete || tipo == nota_compra::EnergiaEletrica
                   || tipo == nota_compra::Telefone)) {
        pgcnota_fiscal->setCurrentWidget(tsadicionais);
        edtobservacao_lancamento_fiscal->codeEdit()->setFocus();
    } else {
        btnfechar->setFocus();
    }
}

void Tfrmmov_nota_fiscal_compra::aposUltimoItem()
{
    // The parameter is read once for both decisions below. Without the fiscal books, neither the
    // referenced documents nor the additional data are visited, and the focus goes directly to the
    // closing button.
    const bool livros = ParsisEmpresaAtual().ativo(parsis::Coluna::GERA_SPED_FISCAL);
    const QString tipo = rgtipo_nota_fiscal->currentValue();
    if (tipo == nota_compra::Compra && livros) {
        // RDB$DATABASE holds exactly one row, so with EXISTS the query gives one row or none,
        // however many items match. A single item whose nature has the flag at '2' is enough.
        db::Query q(*trquery1, QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM IT_ENTRADA I JOIN "
                                              "NATUREZA_OPERACAO N ON N.EMPRESA = I.EMPRESA AND N.CADASTRO = "
                                              "I.NATUREZA_OPERACAO WHERE I.EMPRESA = :E AND I.NUMERO = :N AND "
                                              "N.USA_NOTA_FISCAL_REFERENCIADA = '2')"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), inteiro("NUMERO"));
        q.open();
        if (!q.isEmpty()) {
            pgcnota_fiscal->setCurrentWidget(tsnota_referenciada);
            focar(dbnota_fiscal_referenciada);
            // The return matters: the fiscal books are active here too, and the next test would
            // move the user on to the additional data.
            return;
        }
    }
    if (livros) {
        pgcnota_fiscal->setCurrentWidget(tsadicionais);
        focar(edtobservacao_lancamento_fiscal->codeEdit());
        return;
    }
    focar(btnfechar);
}

// ---- cost-centre split ----------------------------------------------------------

void Tfrmmov_nota_fiscal_compra::montarRateio(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    dbcentro_custo = new GradeDetalhe(*trquery1, pagina);
    dbcentro_custo->setObjectName(QStringLiteral("dbcentro_custo"));
    layout->addWidget(dbcentro_custo);
    dbcentro_custo->perguntaExclusao = QStringLiteral("Confirma a Exclusão Permanente do Centro de Custo ?");
    dbcentro_custo->perguntaExclusaoLinha = [this] {
        return Editavel ? dbcentro_custo->perguntaExclusao : QString();
    };
    auto& d = dbcentro_custo->dados;
    // The outer joins keep a split row visible when its cost centre or account is not in the
    // register; only the description is then empty. The descriptions are there for display, so the
    // insert and the update leave them out.
    d.setSelectSql(QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.CENTRO_CUSTO, CC.DESCRICAO DESCRICAO_CENTRO_CUSTO, I.PLANO_CONTAS, "
        "PC.DESCRICAO DESCRICAO_PLANO_CONTAS, I.PERCENTUAL, I.VALOR FROM IT_ENTRADA_CENTRO_CUSTO I "
        "LEFT OUTER JOIN CENTRO_CUSTO CC ON (CC.EMPRESA = I.EMPRESA AND CC.CADASTRO = I.CENTRO_CUSTO) "
        "LEFT OUTER JOIN PLANO_CONTAS PC ON (PC.EMPRESA = I.EMPRESA AND PC.CADASTRO = I.PLANO_CONTAS) "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.SEQ"));
    d.setInsertSql(QStringLiteral(
        "INSERT INTO IT_ENTRADA_CENTRO_CUSTO (EMPRESA, NUMERO, SEQ, CENTRO_CUSTO, PLANO_CONTAS, PERCENTUAL, VALOR) "
        "VALUES (:EMPRESA, :NUMERO, :SEQ, :CENTRO_CUSTO, :PLANO_CONTAS, :PERCENTUAL, :VALOR)"));
    d.setModifySql(QStringLiteral(
        "UPDATE IT_ENTRADA_CENTRO_CUSTO SET CENTRO_CUSTO = :CENTRO_CUSTO, PLANO_CONTAS = :PLANO_CONTAS, PERCENTUAL = "
        ":PERCENTUAL, VALOR = :VALOR WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral(
        "DELETE FROM IT_ENTRADA_CENTRO_CUSTO WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(inteiro("NUMERO"));
    };
    dbcentro_custo->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        db::Transaction& tr = *trquery1;
        return detalhes_entrada::ProximoSeq(tr, QStringLiteral("IT_ENTRADA_CENTRO_CUSTO"), EmpresaAtual, inteiro("NUMERO"));
    });
    // "Perc." and "Valor": each typed one gives the other, from the entry's total.
    d.setValueSetter(QStringLiteral("PERCENTUAL"), [this](db::Field, const db::Typed& t) -> QVariant {
        // The result holds both numbers. The returned one is stored in the typed field, and VALOR
        // is written directly as its partner. The total is read at the moment of typing, so a
        // total changed later does not by itself correct the rows typed before.
        const auto r = detalhes_entrada::RateioPorPercentual(t.number(), numero("TOTAL"));
        dbcentro_custo->dados.field(QStringLiteral("VALOR")).setDouble(r.valor);
        return r.percentual;
    });
    d.setValueSetter(QStringLiteral("VALOR"), [this](db::Field, const db::Typed& t) -> QVariant {
        // A message here warns and does not stop: the pair of numbers that RateioPorValor gives
        // back is stored in either case. The returned amount is used and not the typed one,
        // because the function may have changed it.
        const auto r = detalhes_entrada::RateioPorValor(t.number(), numero("TOTAL"));
        if (!r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
        dbcentro_custo->dados.field(QStringLiteral("PERCENTUAL")).setDouble(r.percentual);
        return r.valor;
    });
    // Returns what the cell is to store: the code when it is registered, or an empty QVariant when
    // it is zero or unknown. The description is set or emptied in the same step, so the two cells
    // stay in agreement. With guardarConta, the expense account of the cost centre is kept as
    // well, and cleared when no centre is found.
    const auto lerCentroCusto = [this](int codigo, bool guardarConta) -> QVariant {
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO, CODIGO_PLANO_CONTA_DESPESA FROM CENTRO_CUSTO WHERE "
                                              "EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), codigo);
        q.open();
        auto& linha = dbcentro_custo->dados;
        if (codigo <= 0 || q.isEmpty()) {
            linha.field(QStringLiteral("DESCRICAO_CENTRO_CUSTO")).setNull();
            if (guardarConta)
                contaDespesaCentroCusto_.clear();
            return {};
        }
        linha.field(QStringLiteral("DESCRICAO_CENTRO_CUSTO")).setValue(q.field(0).value());
        if (guardarConta)
            contaDespesaCentroCusto_ = q.field(1).asString();
        return codigo;
    };
    d.setTextSetter(QStringLiteral("CENTRO_CUSTO"), [lerCentroCusto](db::Field, const QString& texto) -> QVariant {
        // Text that is no whole number becomes 0, which lerCentroCusto treats as none. "12" is
        // read as "012", which is 12 in base ten; an empty cell is read as "0"; "-5" becomes
        // "0-5", fails to convert and also gives 0.
        return lerCentroCusto((QStringLiteral("0") + texto.trimmed()).toInt(), true);
    });
    // An unknown account empties the cell without a message, while one that
    // MensagemPlanoContasNaoAnalitico refuses is told first. In both cases the description is
    // emptied too, so that no name remains beside a missing code.
    const auto lerConta = [this](const QString& codigo) -> QVariant {
        auto& linha = dbcentro_custo->dados;
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO FROM PLANO_CONTAS WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setString(QStringLiteral("C"), codigo);
        q.open();
        if (q.isEmpty()) {
            linha.field(QStringLiteral("DESCRICAO_PLANO_CONTAS")).setNull();
            return {};
        }
        const QString recusa = MensagemPlanoContasNaoAnalitico(*trquery1, codigo);
        if (!recusa.isEmpty()) {
            MensagemAtencao(recusa);
            linha.field(QStringLiteral("DESCRICAO_PLANO_CONTAS")).setNull();
            return {};
        }
        linha.field(QStringLiteral("DESCRICAO_PLANO_CONTAS")).setValue(q.field(0).value());
        return codigo;
    };
    d.setTextSetter(QStringLiteral("PLANO_CONTAS"), [lerConta](db::Field, const QString& texto) -> QVariant {
        // The typed text is formatted before the search because the register is compared by the
        // exact code; the formatted code is also what gets stored.
        return lerConta(detalhes_entrada::FormatarPlanoContas(texto));
    });
    dbcentro_custo->aoEntrar = [this] { return gravarAntesDosDetalhes(); };
    recusarDetalhesNotaLancada(dbcentro_custo);
    // PERCENTUAL needs no test of its own: typing it fills VALOR through the setter above, and the
    // row then no longer counts as untouched.
    dbcentro_custo->linhaIntocada = [](const db::RecordSet& r) {
        return r.state() == db::DatasetState::Insert && r.field(QStringLiteral("CENTRO_CUSTO")).isNull()
               && r.field(QStringLiteral("PLANO_CONTAS")).isNull() && r.field(QStringLiteral("VALOR")).isNull();
    };
    dbcentro_custo->definirColunas({
        {QStringLiteral("SEQ"), QStringLiteral("Seq."), 40, {}, {}, {}, {}, true},
        {QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro Custo"), 90},
        {QStringLiteral("DESCRICAO_CENTRO_CUSTO"), QStringLiteral("Descrição do Centro de Custo"), 260, {}, {}, {}, {}, true},
        {QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"), 120},
        {QStringLiteral("DESCRICAO_PLANO_CONTAS"), QStringLiteral("Descrição do Plano de Contas"), 260, {}, {}, {}, {}, true},
        {QStringLiteral("PERCENTUAL"), QStringLiteral("Perc."), 70, {}, QStringLiteral("0.00"), QStringLiteral("0.00")},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")},
    });
    dbcentro_custo->colunaDecimal(QStringLiteral("PERCENTUAL"));
    dbcentro_custo->colunaDecimal(QStringLiteral("VALOR"));
    dbcentro_custo->colunasPuladas = {QStringLiteral("SEQ"), QStringLiteral("DESCRICAO_CENTRO_CUSTO"),
                                      QStringLiteral("DESCRICAO_PLANO_CONTAS")};
    dbcentro_custo->pularAoEntrar = true;
    // Each pair joins a column to the one two places before it, past the read-only description
    // that stands between them.
    dbcentro_custo->colunaRetorno(QStringLiteral("PLANO_CONTAS"), QStringLiteral("CENTRO_CUSTO"));
    dbcentro_custo->colunaRetorno(QStringLiteral("PERCENTUAL"), QStringLiteral("PLANO_CONTAS"));
    dbcentro_custo->colunaSaida = QStringLiteral("PLANO_CONTAS");
    // The exit column is the account, yet the test looks at the cost centre: a row without one has
    // nothing to split, so Enter there ends the typing.
    dbcentro_custo->saiNoEnter = [this] {
        return dbcentro_custo->dados.field(QStringLiteral("CENTRO_CUSTO")).isNull();
    };
    // false tells sairDosDetalhes that the split itself was left, so it goes on to the next step
    // instead of opening this tab again.
    dbcentro_custo->sair = [this] {
        dbcentro_custo->cancelar();
        sairDosDetalhes(false);
    };
    // F4: the cost-centre and account lookups; the chosen code goes into the cell as typed.
    dbcentro_custo->colunaCodigo(QStringLiteral("CENTRO_CUSTO"), [this]() -> QString {
        if (!Editavel)
            return {};
        PedidoPesquisa p;
        p.modo = QStringLiteral("n");
        p.indiceNome = QStringLiteral("IDXDESCRICAO_CENTRO_CUSTO");
        const RespostaPesquisa r =
            Pesquisar(p, [this] { AbrirFormulario(QStringLiteral("Tfrmcons_centro_custo"), this, true); });
        // Both values are shared between screens. After the lookup the title must name this window
        // again, and the name index must not stay set for another search.
        TituloTelaAtiva = windowTitle();
        IndicePesquisaNome.clear();
        return r.escolheu() && r.codigo != 0 ? QString::number(r.codigo) : QString();
    });
    dbcentro_custo->colunaCodigo(QStringLiteral("PLANO_CONTAS"), [this]() -> QString {
        if (!Editavel)
            return {};
        PedidoPesquisa p;
        p.modo = QStringLiteral("s");
        p.indiceNome = QStringLiteral("IDXDESCRICAO_PLANO_CONTAS");
        p.filtro.tipo = QStringLiteral("Despesa");
        const RespostaPesquisa r =
            Pesquisar(p, [this] { AbrirFormulario(QStringLiteral("Tfrmcons_plano_contas"), this, true); });
        TituloTelaAtiva = windowTitle();
        IndicePesquisaNome.clear();
        // Account codes are text, so the answer is read from texto and not from codigo. An answer
        // that is blank, or longer than 20 characters, counts as nothing chosen.
        const QString t = r.texto.trimmed();
        return t.size() >= 1 && t.size() <= 20 ? t : QString();
    });
}

// ---- legal texts ----------------------------------------------------------------

void Tfrmmov_nota_fiscal_compra::montarLegislacao(QWidget* pagina)
{
    auto* grupo = new QGroupBox(QStringLiteral(" Legislações da Nota Fiscal "), pagina);
    grupo->setObjectName(QStringLiteral("grplegislacao"));
    auto* v = new QVBoxLayout(grupo);
    dbit_legislacao = new QTableView(grupo);
    dbit_legislacao->setObjectName(QStringLiteral("dbit_legislacao"));
    dbit_legislacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbit_legislacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbit_legislacao->verticalHeader()->hide();
    // The observation on one line, cut at 150 characters.
    qrlegislacao_ = std::make_unique<db::Query>(
        *trquery1,
        QStringLiteral("SELECT I.SEQ, I.LEGISLACAO, L.DESCRICAO DESCRICAO_LEGISLACAO, L.OBSERVACAO OBSERVACAO_LEGISLACAO, "
                       "SUBSTRING(REPLACE(L.OBSERVACAO, ASCII_CHAR(13) || ASCII_CHAR(10), ' ') FROM 1 FOR 150) "
                       "DESC_OBSERVACAO_LEGISLACAO FROM IT_ENTRADA_LEGISLACAO I LEFT OUTER JOIN LEGISLACAO L ON "
                       "(L.EMPRESA = I.EMPRESA AND L.CADASTRO = I.LEGISLACAO) WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = "
                       ":NUMERO ORDER BY I.SEQ"));
    // The model reads straight from qrlegislacao_, so the query has to stay alive as a member for
    // as long as the grid is used. It is not opened here; reabrirLegislacao does that once an
    // entry gives its number.
    auto* modelo = new ui::DataTableModel(*qrlegislacao_, dbit_legislacao);
    modelo->setColumns({{QStringLiteral("LEGISLACAO"), QStringLiteral("Código"), 60},
                        {QStringLiteral("DESCRICAO_LEGISLACAO"), QStringLiteral("Descrição da Legislação"), 300},
                        {QStringLiteral("DESC_OBSERVACAO_LEGISLACAO"), QStringLiteral("Observação da Legislação"), 700}});
    dbit_legislacao->setModel(modelo);
    for (int i = 0; i < 3; ++i)
        dbit_legislacao->setColumnWidth(i, modelo->columns()[i].width);
    dbit_legislacao->setMinimumHeight(90);
    v->addWidget(dbit_legislacao);
    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would be tied to the old one. The row's SEQ is kept so that a later save knows which
    // text it changes. The type is not checked, because the text is already part of the entry.
    connect(dbit_legislacao->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // The signal also comes with an invalid index when no row is current, and it may
                // come while reabrirLegislacao has the query closed.
                if (!atual.isValid() || !qrlegislacao_->isActive())
                    return;
                // Query records count from 1 and view rows from 0, so view row 0 is record 1.
                qrlegislacao_->setRecNo(atual.row() + 1);
                seqLegislacao_ = qrlegislacao_->field(QStringLiteral("SEQ")).asInt();
                const db::Field c = qrlegislacao_->field(QStringLiteral("LEGISLACAO"));
                mostrarLegislacao(c.asInt(), false);
            });

    auto* editor = new QHBoxLayout;
    edtlegislacao_item = new QLineEdit(grupo);
    edtlegislacao_item->setObjectName(QStringLiteral("edtlegislacao_item"));
    edtlegislacao_item->setMaximumWidth(70);
    auto* botao = new QPushButton(QStringLiteral("..."), grupo);
    botao->setObjectName(QStringLiteral("btnlegislacao_item"));
    // Without focus of its own, the button does not take it from the code field, so a click does
    // not set off the reading of a half-typed code before the lookup opens.
    botao->setFocusPolicy(Qt::NoFocus);
    botao->setMaximumWidth(24);
    edtdescricao_legislacao_item = new QLineEdit(grupo);
    edtdescricao_legislacao_item->setObjectName(QStringLiteral("edtdescricao_legislacao_item"));
    edtdescricao_legislacao_item->setReadOnly(true);
    edtdescricao_legislacao_item->setFocusPolicy(Qt::NoFocus);
    auto* rotulo = new QLabel(QStringLiteral("Legislação"), grupo);
    rotulo->setBuddy(edtlegislacao_item);
    editor->addWidget(rotulo);
    editor->addWidget(edtlegislacao_item);
    editor->addWidget(botao);
    editor->addWidget(edtdescricao_legislacao_item, 1);
    v->addLayout(editor);
    meobservacao_legislacao_item = new QPlainTextEdit(grupo);
    meobservacao_legislacao_item->setObjectName(QStringLiteral("meobservacao_legislacao_item"));
    meobservacao_legislacao_item->setReadOnly(true);
    meobservacao_legislacao_item->setFocusPolicy(Qt::NoFocus);
    meobservacao_legislacao_item->setMaximumHeight(50);
    v->addWidget(meobservacao_legislacao_item);

    auto* botoes = new QHBoxLayout;
    // Makes the four buttons alike. The automatic default is turned off because in a dialog Enter
    // typed in a field could otherwise press one of them.
    const auto criar = [&](const QString& texto, const char* nome, void (Tfrmmov_nota_fiscal_compra::*acao)()) {
        // The Alt letters of the items' buttons, apart from the screen's own.
        auto* b = new QPushButton(texto, grupo);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, acao);
        botoes->addWidget(b);
        return b;
    };
    botoes->addStretch(1);
    btnnovo_legislacao = criar(QStringLiteral("&Novo"), "btnnovo_legislacao", &Tfrmmov_nota_fiscal_compra::btnnovo_legislacaoClick);
    btnlimpar_legislacao = criar(QStringLiteral("Li&mpar"), "btnlimpar_legislacao", &Tfrmmov_nota_fiscal_compra::btnlimpar_legislacaoClick);
    btngravar_legislacao = criar(QStringLiteral("Gra&var"), "btngravar_legislacao", &Tfrmmov_nota_fiscal_compra::btngravar_legislacaoClick);
    btnexcluir_legislacao = criar(QStringLiteral("E&xcluir"), "btnexcluir_legislacao", &Tfrmmov_nota_fiscal_compra::btnexcluir_legislacaoClick);
    v->addLayout(botoes);
    // The page must already have its vertical layout, since the group is inserted as its second
    // item; without one the group would belong to no layout.
    if (auto* raiz = qobject_cast<QVBoxLayout*>(pagina->layout()))
        raiz->insertWidget(1, grupo);

    // A typed code is read when the field is left; F4 and the button: the
    // lookup of purchase texts; F3: the register.
    connect(edtlegislacao_item, &QLineEdit::editingFinished, this, [this] {
        // editingFinished comes on Enter and again when the field is left. The modified mark lets
        // each typed code be read once, and it is cleared before the reading because a message box
        // shown there takes the focus and could raise the signal again.
        if (!edtlegislacao_item->isModified())
            return;
        edtlegislacao_item->setModified(false);
        mostrarLegislacao((QStringLiteral("0") + edtlegislacao_item->text().trimmed()).toInt(), true);
    });
    connect(botao, &QPushButton::clicked, this, [this] { edtlegislacao_itemButtonClick(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtlegislacao_itemButtonClick(); }, false,
                      edtlegislacao_item});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] {
                          AbrirFormulario(QStringLiteral("Tfrmcad_legislacao"), this, true);
                          TituloTelaAtiva = windowTitle();
                      },
                      false, edtlegislacao_item});
}

void Tfrmmov_nota_fiscal_compra::reabrirLegislacao()
{
    qrlegislacao_->close();
    qrlegislacao_->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qrlegislacao_->setInt(QStringLiteral("NUMERO"), inteiro("NUMERO"));
    qrlegislacao_->open();
    if (auto* m = qobject_cast<ui::DataTableModel*>(dbit_legislacao->model()))
        m->setColumns(m->columns());
    // The reset comes after the reload, because a row made current during it would have put its
    // own SEQ here. With 0 and an empty editor, the next save adds a text instead of changing one.
    seqLegislacao_ = 0;
    mostrarLegislacao(0, false);
}

// The legal text `codigo` in the editor; with conferirTipo only purchase
// texts are taken (a sales text is told).
void Tfrmmov_nota_fiscal_compra::mostrarLegislacao(int codigo, bool conferirTipo)
{
    QString descricao, observacao;
    bool aceita = false;
    if (codigo > 0) {
        db::Transaction& tr = *trquery1;
        // No value means accepted, which is also the result when the type is not to be checked. A
        // refusal may carry an empty message; the editor is then cleared without telling anything.
        const auto recusa = conferirTipo ? detalhes_entrada::ConferirLegislacao(tr, EmpresaAtual, codigo) : std::nullopt;
        if (recusa && !recusa->mensagem.isEmpty())
            MensagemAtencao(recusa->mensagem);
        if (!recusa) {
            db::Query q(tr, QStringLiteral("SELECT DESCRICAO, OBSERVACAO FROM LEGISLACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
            q.setInt(QStringLiteral("E"), EmpresaAtual);
            q.setInt(QStringLiteral("C"), codigo);
            q.open();
            if (!q.isEmpty()) {
                aceita = true;
                descricao = q.field(0).asString();
                observacao = q.field(1).asString();
            }
        }
    }
    // Each case ends here: a zero, refused or unknown code clears the number, the description and
    // the observation together, so what was shown before does not remain beside a code that
    // failed.
    edtlegislacao_item->setText(aceita ? QString::number(codigo) : QString());
    edtlegislacao_item->setModified(false);
    edtdescricao_legislacao_item->setText(descricao);
    meobservacao_legislacao_item->setPlainText(observacao);
}

void Tfrmmov_nota_fiscal_compra::edtlegislacao_itemButtonClick()
{
    if (!Editavel)
        return;
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    p.indiceNome = QStringLiteral("IDXDESCRICAO_LEGISLACAO");
    p.indiceAlternativo = QStringLiteral("IDXDESCRICAO_LEGISLACAO");
    p.texto = edtdescricao_legislacao_item->text();
    // The lookup offers purchase texts only, which is why the code chosen there is shown without
    // asking for the type check again.
    p.filtro.condicoes = {{QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("="), QStringLiteral("Compra")}};
    const RespostaPesquisa r = Pesquisar(p, [this] { AbrirFormulario(QStringLiteral("Tfrmcons_legislacao"), this, true); });
    TituloTelaAtiva = windowTitle();
    if (r.escolheu() && r.codigo != 0)
        mostrarLegislacao(r.codigo, false);
}

// The entry's status as stored now; none when it is not stored.
std::optional<QString> Tfrmmov_nota_fiscal_compra::statusGravado()
{
    const int numero = inteiro("NUMERO");
    if (numero <= 0)
        return std::nullopt;
    // The status is read from the table and not from the record on screen, because another station
    // may have closed the entry since it was loaded.
    db::Query q(*trquery1, QStringLiteral("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // Trimmed because recusaNotaLancada compares the whole text; a padded status would not be
    // recognised as closed.
    return q.field(0).asString().trimmed();
}

// A closed entry's detail rows stay as its closing left them: its payable
// titles were made from them.
QString Tfrmmov_nota_fiscal_compra::recusaNotaLancada(const QString& status)
{
    // An empty text means that the entry may still change. Both the grids and recarregarCabecalho
    // rely on this meaning.
    if (status != nota_compra::Lancada)
        return {};
    return QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(status);
}

// The header as stored (pending edits dropped); false, told, when there is
// none or, with conferirStatus, when it can no longer change.
bool Tfrmmov_nota_fiscal_compra::recarregarCabecalho(bool conferirStatus)
{
    const std::optional<QString> status = statusGravado();
    if (!status) {
        MensagemAtencao(QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
        limpar();
        return false;
    }
    // Without conferirStatus a closed entry passes as well; only its existence is then required.
    const QString recusa = conferirStatus ? recusaNotaLancada(*status) : QString();
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        // Rows still being typed in the three grids can no longer be stored, so they are dropped
        // before the focus goes back to the entry's number.
        dbvencimentos->cancelar();
        dbcentro_custo->cancelar();
        dbnota_fiscal_referenciada->cancelar();
        edtnumero->setFocus();
        return false;
    }
    return true;
}

void Tfrmmov_nota_fiscal_compra::btnnovo_legislacaoClick()
{
    if (!Editavel || !recarregarCabecalho(true))
        return;
    // Zero marks the next save as a new text. clearSelection takes away the highlight but does not
    // change the current row, so the handler of the grid does not run and put the old SEQ back.
    seqLegislacao_ = 0;
    mostrarLegislacao(0, false);
    dbit_legislacao->clearSelection();
    edtlegislacao_item->setFocus();
}

void Tfrmmov_nota_fiscal_compra::btnlimpar_legislacaoClick()
{
    // Clearing the editor writes nothing, so neither Editavel nor the closed status is asked for;
    // the entry only has to exist.
    if (!recarregarCabecalho(false))
        return;
    seqLegislacao_ = 0;
    mostrarLegislacao(0, false);
    dbit_legislacao->clearSelection();
    edtlegislacao_item->setFocus();
}

void Tfrmmov_nota_fiscal_compra::btngravar_legislacaoClick()
{
    if (!Editavel)
        return;
    // The fiscal observation typed on the same page is stored with it.
    const db::Field obs = query1->field(QStringLiteral("OBSERVACAO_LANCAMENTO_FISCAL"));
    // Taken before recarregarCabecalho and kept as a QVariant, so that a null observation is
    // written back as null and not as an empty text.
    const QVariant observacao = obs.isNull() ? QVariant() : obs.value();
    if (!recarregarCabecalho(true))
        return;
    const int codigo = (QStringLiteral("0") + edtlegislacao_item->text().trimmed()).toInt();
    db::Transaction& tr = *trquery1;
    // The code is checked again here because the field may hold text that mostrarLegislacao has
    // not read yet. Any value returned by ConferirLegislacao is a refusal, whatever its message,
    // and one general text is told for it.
    if (codigo <= 0 || detalhes_entrada::ConferirLegislacao(tr, EmpresaAtual, codigo)) {
        MensagemAtencao(QStringLiteral("Legislação não Informado ou Inexistente. Verifique..."));
        edtlegislacao_item->setFocus();
        return;
    }
    const int numero = inteiro("NUMERO");
    // A field can be written only while the record is being edited, and an entry just loaded is
    // not.
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("OBSERVACAO_LANCAMENTO_FISCAL")).setValue(observacao);
    // The header goes first: when its save is refused, no legal text is written, so the
    // observation and the text are not stored one without the other.
    if (!GravarAntesDaGrade(*this))
        return;
    detalhes_entrada::GravarLegislacaoEntrada(tr, EmpresaAtual, numero, seqLegislacao_, codigo);
    // Makes the text permanent while the transaction stays open, since the screen's queries and
    // grids keep working on it. The list is read again only after that.
    tr.commitRetaining();
    reabrirLegislacao();
    if (Confirmar(QStringLiteral("Desejas Incluir um Novo Item da Legislação ?")))
        btnnovo_legislacaoClick();
    else {
        // The texts are the last step: on to the closing (it asks first).
        btnfechar->setFocus();
        btnfecharClick();
    }
}

void Tfrmmov_nota_fiscal_compra::btnexcluir_legislacaoClick()
{
    if (!Editavel || !recarregarCabecalho(true))
        return;
    // SEQ is 0 after "Novo", after "Limpar" and after each reload, so nothing can be deleted until
    // a row is chosen. The question stands last in the test, and so is asked only when there is
    // something to delete.
    if (seqLegislacao_ <= 0 || qrlegislacao_->isEmpty()
        || !Confirmar(QStringLiteral("Confirma a exclusão permanente do Item da Legislação ?")))
        return;
    db::Transaction& tr = *trquery1;
    detalhes_entrada::ExcluirDetalheEntrada(tr, QStringLiteral("IT_ENTRADA_LEGISLACAO"), EmpresaAtual,
                                            inteiro("NUMERO"), seqLegislacao_);
    tr.commitRetaining();
    // The reload also empties the editor, which still held the text just deleted, and sets SEQ
    // back to 0 so that a second click deletes nothing more.
    reabrirLegislacao();
    edtlegislacao_item->setFocus();
}
