/*
 * Runs the screen that registers incoming material by weight: a REGISTRO_ENTRADA header edited
 * through query1 and dsquery, with its IT_REGISTRO_ENTRADA items in the dbproduto grid.
 * registroCarregado brings the grid, plate lists and property description in line with the row
 * shown. Handlers that change the header first call editar(), then write the row, then reload
 * dsquery. Items need a stored header, so entering the grid saves it. Saving by the button leads
 * through aposGravar to the titles and the printout; the Vencto and Imprimir buttons save first
 * too, with salvandoPorBotao_ raised to hold that chain back.
 */
#include "purchase_invoice/umov_registro_entrada.h"

#include "frames/usenha.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "payables/operacao_pagar.h"
#include "payables/umov_contas_pagar_condicao_pagamento.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "platform/ui/dialogs.h"
#include "purchase_invoice/impressao_registro_entrada.h"
#include "purchase_invoice/registro_entrada_banco.h"
#include "purchase_invoice/regras_registro_entrada.h"
#include "receivables/documento_receber_tela.h"
#include "receivables/regras_receita.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "treasury/ucons_plano_contas.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tela_registro_entrada {

const QString Tela = QStringLiteral("frmmov_registro_entrada");

// Evaluated as an argument of the base class constructor, so AbrirParametrosEmpresa() is called
// before the constructor body reads ParsisEmpresaAtual().
DeclaracaoCadastro declaracaoRegistro()
{
    AbrirParametrosEmpresa();
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("REGISTRO_ENTRADA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QString();
    d.classeConsulta = QStringLiteral("Tfrmcons_registro_entrada");
    d.textoPesquisaDescricao = false;
    d.modoPesquisa = QStringLiteral("s");
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.passosSomenteNoCodigo = true;
    d.legendaLimpar = QStringLiteral("Limpar");
    // Another station that took the number first: the next one, told to nobody.
    d.mensagemCodigoEmUso.clear();
    // The columns beside the key. The header controls bind to these names, so a new bound control
    // needs its column added here.
    d.campos = {QStringLiteral("EMISSAO"),         QStringLiteral("TICKET_BALANCA"),  QStringLiteral("PLACA"),
                QStringLiteral("MOTORISTA"),       QStringLiteral("NOME_MOTORISTA"),  QStringLiteral("FORNECEDOR"),
                QStringLiteral("TRANSPORTADORA"),  QStringLiteral("EMPREITEIRO"),     QStringLiteral("CARREGADOR"),
                QStringLiteral("PROPRIEDADE"),     QStringLiteral("PLACA_REBOQUE_1"), QStringLiteral("PLACA_REBOQUE_2"),
                QStringLiteral("OBSERVACAO"),      QStringLiteral("PLANO_CONTAS"),    QStringLiteral("CENTRO_CUSTO"),
                QStringLiteral("SITUACAO_TITULO")};
    return d;
}

CadastroCodigo motorista()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("MOTORISTA");
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QStringLiteral("NOME");
    c.classeConsulta = QStringLiteral("Tfrmcons_motorista");
    c.indiceNome = QStringLiteral("IDXNOME_MOTORISTA");
    c.indiceAlternativo = QStringLiteral("IDXNOME_MOTORISTA");
    c.classeCadastro = QStringLiteral("Tfrmcad_motorista");
    return c;
}

// Gives the position of a field among the grid's columns, or -1 when no column shows it; the
// caller tests for that before moving the cursor.
int colunaGrade(const ui::DataTableModel& m, const QString& campo)
{
    for (int i = 0; i < m.columns().size(); ++i)
        if (m.columns().at(i).field == campo)
            return i;
    return -1;
}

// Other stations' committed rows are visible, and a lock conflict fails at once instead of
// waiting. btnExcluirClick uses these settings for its look at the register before deletion.
QStringList parametrosTransacao()
{
    return db::readCommittedNoWait();
}

} // namespace tela_registro_entrada

using namespace tela_registro_entrada;

Tfrmmov_registro_entrada::Tfrmmov_registro_entrada(QWidget* parent)
    : TfrmCadastroBase(Tela, QStringLiteral("Registro de Entrada"), declaracaoRegistro(), parent)
{
    // Settled before montarCabecalho, which builds either free plate fields or plate lists by it
    // and decides whether the driver's name can be typed.
    digitarMotorista_ = registro_entrada::ControlesMotoristaRegistro(
                            ParsisEmpresaAtual().valor(QStringLiteral("REG_ENTRADA_DIGITAR_MOTORISTA")).toString())
                            .nomeDigitado;
    // Another name for the base class's code field, not a second control. Eight digits stay well
    // inside an int.
    edtnumero = edtCadastro;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->setMaxLength(8);
    lbCadastro->setText(QStringLiteral("Número"));
    // Passing through the number of a stored register reads it again: what
    // was typed in its header and not saved is dropped.
    connect(edtnumero, &ui::DataLineEdit::left, this, [this] {
        // A different number in the field means the user is heading for another register, so the
        // reread is limited to the number already shown.
        if (registroGravado() && codigoDigitado() == numeroRegistro())
            desfazerAlteracoes();
    });
    montarCabecalho();
    montarItens();
    btnvencimento = adicionarBotao(QStringLiteral("Vencto"), QStringLiteral("btnvencimento"), btnGravar);
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    btnExcluir->setText(QStringLiteral("Excluir"));
    btnGravar->setText(QStringLiteral("Gravar"));
    btnSair->setText(QStringLiteral("Sair"));
    declareAction(QStringLiteral("vencimento"), {[this](ui::Trigger t) { btnvencimentoClick(t); }, btnvencimento});
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger t) { btnimprimirClick(t); }, btnimprimir});
    // Unlike the two actions above, deletion takes no notice of the trigger, as it does not save
    // the register first.
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { btnExcluirClick(); }, nullptr});
    // F1: the function keys' help.
    declareAction(QStringLiteral("ajuda_teclas"), {[this](ui::Trigger) {
                                                       RestaurarTelaAtiva restaurar{windowTitle()};
                                                       AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr,
                                                                       true);
                                                   },
                                                   nullptr, Qt::Key_F1});
    resize(1300, 700);
}

Tfrmmov_registro_entrada::~Tfrmmov_registro_entrada() = default;

// For the code columns, callers take a result of 0 or less as no code given.
int Tfrmmov_registro_entrada::inteiro(const QString& coluna) const
{
    const db::Field f = query1->field(coluna);
    return f.asInt();
}

QString Tfrmmov_registro_entrada::texto(const QString& coluna) const
{
    const db::Field f = query1->field(coluna);
    return f.asString().trimmed();
}

void Tfrmmov_registro_entrada::editar()
{
    // What the other fields hold reaches the row before the row is shown again.
    dsquery->storeAll();
    // A row already being edited is left in that state, so several handlers can call this one
    // after another.
    if (!query1->isEditing())
        query1->edit();
}

// True for a row that came from the database, even while it is being edited. A closed query, an
// empty one and a new row not yet inserted give false.
bool Tfrmmov_registro_entrada::registroGravado() const
{
    return query1->isActive() && !query1->isEmpty() && query1->state() != db::DatasetState::Insert;
}

// 0 stands for no stored register; registroCarregado relies on it to give a new register its own
// empty grid.
int Tfrmmov_registro_entrada::numeroRegistro() const { return registroGravado() ? inteiro(QStringLiteral("NUMERO")) : 0; }

void Tfrmmov_registro_entrada::montarCabecalho()
{
    edtdata_emissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"));
    edtdata_emissao->setObjectName(QStringLiteral("edtdata_emissao"));
    edtdata_emissao->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtdata_emissao->setMaximumWidth(90);
    // Brings the field's focus events to eventFilter, which offers today's date.
    edtdata_emissao->installEventFilter(this);
    edtticket_balanca = adicionarTexto(QStringLiteral("Ticket Balança"), QStringLiteral("TICKET_BALANCA"));
    edtticket_balanca->setObjectName(QStringLiteral("edtticket_balanca"));
    edtticket_balanca->setMaximumWidth(200);
    juntarNaLinha(edtdata_emissao, edtticket_balanca);

    CampoReferencia m = ReferenciaCodigoTela(motorista(), QStringLiteral("MOTORISTA"), QStringLiteral("Motorista"));
    // Leaving the field and choosing from the search end in the same method, so name, carrier and
    // plates follow the driver either way.
    m.aoSair = [this](const QVariant& c) { motoristaLido(c); };
    m.aoEscolher = [this](const QVariant& c) { motoristaLido(c); };
    edtmotorista = adicionarReferencia(m);
    edtnome_motorista = adicionarTexto(QStringLiteral("Nome do Motorista"), QStringLiteral("NOME_MOTORISTA"));
    edtnome_motorista->setObjectName(QStringLiteral("edtnome_motorista"));
    edtnome_motorista->setMaxLength(50);
    // When drivers come from their register, motoristaLido fills the name and the user cannot
    // change it.
    if (!digitarMotorista_) {
        edtnome_motorista->setReadOnly(true);
        edtnome_motorista->setFocusPolicy(Qt::NoFocus);
    }
    juntarNaLinha(edtmotorista, edtnome_motorista);

    // The plates of the truck and its trailers, bound by the company's switch.
    auto* placas = new QWidget(this);
    auto* linha = new QHBoxLayout(placas);
    linha->setContentsMargins(0, 0, 0, 0);
    const auto rotulo = [&](const QString& t) { linha->addWidget(new QLabel(t, placas)); };
    // One line for the truck and one for each trailer, holding the label, the bound column and the
    // object name for either kind of control.
    const struct {
        const char* rotulo;
        const char* coluna;
        const char* lista;
        const char* livre;
    } campos[] = {{"Placa", "PLACA", "cbplaca", "edtplaca"},
                  {"Reboque 1", "PLACA_REBOQUE_1", "cbreboque1", "edtreboque1"},
                  {"Reboque 2", "PLACA_REBOQUE_2", "cbreboque2", "edtreboque2"}};
    // Each pass adds one entry to both lists, null for the kind not built, so index 0 is the truck
    // and 1 and 2 are the trailers in either mode. With digitarMotorista_ the three cb pointers
    // end up null, otherwise the three edt ones; code that uses them must test the mode first.
    QList<ui::DataComboBox*> listas;
    QList<ui::DataLineEdit*> livres;
    for (const auto& c : campos) {
        // The first plate gets no label here because adicionarCampo labels the whole line "Placa"
        // below.
        if (listas.size() > 0)
            rotulo(QString::fromUtf8(c.rotulo));
        if (digitarMotorista_) {
            auto* e = new ui::DataLineEdit(placas);
            e->setObjectName(QString::fromLatin1(c.livre));
            e->bind(dsquery, QString::fromLatin1(c.coluna));
            e->setCharCase(ui::CharCase::Upper);
            e->setMaximumWidth(100);
            linha->addWidget(e);
            livres << e;
        } else {
            auto* b = new ui::DataComboBox(placas);
            b->setObjectName(QString::fromLatin1(c.lista));
            b->bind(dsquery, QString::fromLatin1(c.coluna));
            b->setMinimumWidth(100);
            linha->addWidget(b);
            livres << nullptr;
        }
        // The list just created is the last item in the layout, and is fetched back from there.
        listas << (digitarMotorista_ ? nullptr : static_cast<ui::DataComboBox*>(linha->itemAt(linha->count() - 1)->widget()));
    }
    linha->addStretch(1);
    adicionarCampo(QStringLiteral("Placa"), placas);
    cbplaca = listas[0];
    cbreboque1 = listas[1];
    cbreboque2 = listas[2];
    edtplaca = livres[0];
    edtreboque1 = livres[1];
    edtreboque2 = livres[2];

    CampoReferencia f =
        ReferenciaCodigoTela(cadastros::fornecedor(), QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"));
    f.aoSair = [this](const QVariant&) { fornecedorLido(true); };
    f.aoEscolher = [this](const QVariant&) { fornecedorLido(true); };
    edtfornecedor = adicionarReferencia(f);
    // EMPREITEIRO and CARREGADOR also hold codes of the supplier register, each under its own
    // column.
    edtempreiteiro = adicionarReferencia(
        ReferenciaCodigoTela(cadastros::fornecedor(), QStringLiteral("EMPREITEIRO"), QStringLiteral("Empreiteiro")));
    juntarNaLinha(edtfornecedor, edtempreiteiro);
    edttransportadora = adicionarReferencia(ReferenciaCodigoTela(
        cadastros::transportadora(), QStringLiteral("TRANSPORTADORA"), QStringLiteral("Transportadora")));
    edtcarregador = adicionarReferencia(
        ReferenciaCodigoTela(cadastros::fornecedor(), QStringLiteral("CARREGADOR"), QStringLiteral("Carregador")));
    juntarNaLinha(edttransportadora, edtcarregador);

    // The property belongs to the register's supplier: read under it.
    edtpropriedade = new ui::DataCodeEdit(this);
    edtpropriedade->setObjectName(QStringLiteral("edtpropriedade"));
    edtpropriedade->bind(dsquery, QStringLiteral("PROPRIEDADE"));
    edtpropriedade->setLookup([this](ui::Trigger) { pesquisarPropriedade(); });
    edtpropriedade->setOpenRegistration([this] {
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            // Hands the supplier to the form opened next, since the properties are kept under the
            // supplier.
            FornecedorAtual = inteiro(QStringLiteral("FORNECEDOR"));
            AbrirFormulario(QStringLiteral("Tfrmcad_fornecedor"), nullptr, true);
        }
        // Set back once the other form has closed: vencimento writes TelaAtual to the system log,
        // and it must name this screen by then.
        TelaAtual = CodigoTelaSistema(Tela);
    });
    connect(edtpropriedade, &ui::DataCodeEdit::left, this, [this] { sairPropriedade(); });
    adicionarCampo(QStringLiteral("Propriedade"), edtpropriedade);

    meobservacao = adicionarMemo(QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setMaximumHeight(44);

    CampoReferencia plano = ReferenciaPlanoContas(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"));
    plano.filtro.tipo = QStringLiteral("Despesa");
    edtplano_contas = adicionarPlanoContas(plano);
    // A code typed inside the cost centre's branch continues its digits.
    query1->setTextSetter(QStringLiteral("PLANO_CONTAS"), [](db::Field, const QString& texto) -> QVariant {
        // The mask's underscores count as blanks. The typed text is then combined with
        // PlanoContasSelecionado, the branch that centroCustoLido empties when there is no cost
        // centre, and a blank outcome is stored as null rather than as empty text.
        const QString limpo = QString(texto).replace(QLatin1Char('_'), QLatin1Char(' '));
        const QString codigo = registro_entrada::PlanoContasDigitadoRegistro(PlanoContasSelecionado, limpo);
        return codigo.trimmed().isEmpty() ? QVariant() : QVariant(codigo);
    });
    CampoReferencia centro =
        ReferenciaCodigoTela(cadastros::centroCusto(), QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro Custo"));
    centro.aoSair = [this](const QVariant& c) { centroCustoLido(c); };
    centro.aoEscolher = [this](const QVariant& c) { centroCustoLido(c); };
    edtcentro_custo = adicionarReferencia(centro);
    juntarNaLinha(edtplano_contas, edtcentro_custo);
    CampoReferencia situacao = ReferenciaCodigoTela(cadastros::situacaoTitulo(), QStringLiteral("SITUACAO_TITULO"),
                                                    QStringLiteral("Situação Título"));
    situacao.textoPesquisaCodigo = true;
    edtsituacao_titulo = adicionarReferencia(situacao);
    marcarObrigatorio(edtfornecedor);
    marcarObrigatorio(edtdata_emissao);
}

// Wires the item grid. Typing a product goes through aplicarMaterial, typing weights or the unit
// value works out the derived columns of the same row, beforePost checks the item, and the
// sequence number is given when it is saved. The setters run while a row is edited and write
// straight into dbproduto->dados.
void Tfrmmov_registro_entrada::montarItens()
{
    dbproduto = new GradeDetalhe(*trquery1, this);
    dbproduto->setObjectName(QStringLiteral("dbproduto"));
    dbproduto->setMinimumHeight(150);
    adicionarAbaixoDoFormulario(dbproduto);
    GradeDetalhe* g = dbproduto;
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do item do registro de entrada?");
    auto& d = g->dados;
    // The LEFT JOIN keeps an item in the grid even when its product row is not found; its
    // description then comes back null.
    d.setSelectSql(QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.PRODUTO, P.DESCRICAO AS DESCRICAO_PRODUTO, I.PESO_BRUTO, I.PESO_TARA, "
        "I.PESO_LIQUIDO_FINAL, I.VALOR_UNITARIO, I.VALOR_TOTAL FROM IT_REGISTRO_ENTRADA I "
        "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.EMPRESA, I.NUMERO, I.SEQ"));
    d.setInsertSql(QStringLiteral(
        "INSERT INTO IT_REGISTRO_ENTRADA (EMPRESA, NUMERO, SEQ, PRODUTO, PESO_BRUTO, PESO_TARA, PESO_LIQUIDO_FINAL, "
        "VALOR_UNITARIO, VALOR_TOTAL) VALUES (:EMPRESA, :NUMERO, :SEQ, :PRODUTO, :PESO_BRUTO, :PESO_TARA, "
        ":PESO_LIQUIDO_FINAL, :VALOR_UNITARIO, :VALOR_TOTAL)"));
    // The OLD_ parameters carry the key as it was read. The key columns are not among those
    // updated, so an item keeps its place and number through a change.
    d.setModifySql(QStringLiteral(
        "UPDATE IT_REGISTRO_ENTRADA SET PRODUTO = :PRODUTO, PESO_BRUTO = :PESO_BRUTO, PESO_TARA = :PESO_TARA, "
        "PESO_LIQUIDO_FINAL = :PESO_LIQUIDO_FINAL, VALOR_UNITARIO = :VALOR_UNITARIO, VALOR_TOTAL = :VALOR_TOTAL "
        "WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral(
        "DELETE FROM IT_REGISTRO_ENTRADA WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    // A new item takes its number from the header row, which is why the header must be stored
    // before the grid is used.
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(inteiro(QStringLiteral("NUMERO")));
    };
    // The number is taken at saving and follows the highest one stored: items 1, 2 and 4 give 5,
    // the gap staying open, and a register without items gives 1 through COALESCE.
    g->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        db::Query q(*trquery1, QStringLiteral("SELECT COALESCE(MAX(SEQ), 0) + 1 FROM IT_REGISTRO_ENTRADA WHERE "
                                              "EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", inteiro(QStringLiteral("NUMERO")));
        q.open();
        return q.field(0).asInt();
    });
    const auto numero = [](const db::RecordSet& r, const char* c) {
        const db::Field f = r.field(QString::fromLatin1(c));
        return f.asDouble();
    };
    // The item's checks before it is stored, the cursor on the column concerned.
    d.beforePost = [this, numero](db::RecordSet& r) {
        // The checks work on plain values copied from the row, so ConferirItemRegistro needs
        // neither the grid nor the database. It returns nothing when the item passes, or a message
        // with the column at fault.
        registro_entrada::ItemRegistro item;
        item.produto = r.field(QStringLiteral("PRODUTO")).asInt();
        item.pesoBruto = numero(r, "PESO_BRUTO");
        item.pesoTara = numero(r, "PESO_TARA");
        item.pesoLiquido = numero(r, "PESO_LIQUIDO_FINAL");
        item.valorUnitario = numero(r, "VALOR_UNITARIO");
        if (const auto falha = registro_entrada::ConferirItemRegistro(item)) {
            MensagemAtencao(falha->mensagem);
            const int coluna = colunaGrade(*dbproduto->modelo, falha->coluna);
            // A column that the grid does not show leaves the cursor where it is; the item is
            // refused all the same.
            if (coluna >= 0)
                dbproduto->setCurrentIndex(dbproduto->modelo->index(dbproduto->currentIndex().row(), coluna));
            // Stops the storing without a second message, the reason having been shown above.
            throw ui::SilentAbort();
        }
    };
    // A row left without a registered material does not stay.
    g->conferirAposPostar = [this](db::RecordSet& r) -> std::optional<QString> {
        // No value means that the row stays; the empty string returned at the end means that it
        // goes, with no text to show. Code 1 passes without a look at PRODUTO, other positive
        // codes must exist there for the company, and a missing code falls through to the end.
        const int produto = r.field(QStringLiteral("PRODUTO")).asInt();
        if (produto == 1)
            return std::nullopt;
        if (produto > 0) {
            db::Query q(*trquery1, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("C", produto);
            q.open();
            if (!q.isEmpty())
                return std::nullopt;
        }
        return QString();
    };
    g->linhaIntocada = [](const db::RecordSet& r) {
        // These are the columns a user types. EMPRESA and NUMERO are filled by onNewRecord, so
        // counting them would make every new row look touched.
        for (const char* c : {"PRODUTO", "PESO_BRUTO", "PESO_TARA", "PESO_LIQUIDO_FINAL", "VALOR_UNITARIO"})
            if (!r.field(QString::fromLatin1(c)).isNull())
                return false;
        return true;
    };
    // Saves the header before the cursor enters the grid, so the items have a stored register to
    // belong to. A closed query or a failed save gives false.
    g->aoEntrar = [this] { return query1->isActive() && GravarAntesDaGrade(*this); };
    d.setTextSetter(QStringLiteral("PRODUTO"), [this](db::Field, const QString& t) -> QVariant {
        // The leading zero turns empty text into 0, and "12" becomes "012", read as 12. What goes
        // back is the value aplicarMaterial left in the row, so a refused code returns as null
        // instead of the typed number.
        aplicarMaterial((QStringLiteral("0") + t.trimmed()).toInt(), false);
        return dbproduto->dados.field(QStringLiteral("PRODUTO")).value();
    });
    d.setTextSetter(QStringLiteral("DESCRICAO_PRODUTO"),
                    [](db::Field, const QString& t) -> QVariant { return t.toUpper(); });
    // Gross and tare give the net weight, unrounded.
    for (const char* campo : {"PESO_BRUTO", "PESO_TARA"}) {
        const QString nome = QString::fromLatin1(campo);
        d.setValueSetter(nome, [this, nome, numero](db::Field, const db::Typed& t) -> QVariant {
            // The new value is not in the row yet, so the column being set is taken from t and the
            // other one from the row. With gross 12000 in the row and tare 3500 typed, PesoLiquido
            // receives 12000 and 3500. Clearing either weight puts 0 in the net weight.
            const double v = t.number();
            auto& linha = dbproduto->dados;
            const double bruto = nome == QLatin1String("PESO_BRUTO") ? v : numero(linha, "PESO_BRUTO");
            const double tara = nome == QLatin1String("PESO_TARA") ? v : numero(linha, "PESO_TARA");
            linha.field(QStringLiteral("PESO_LIQUIDO_FINAL"))
                .setValue(t.isNull() ? 0.0 : registro_entrada::PesoLiquido(bruto, tara));
            return t.value;
        });
    }
    // Net weight and unit value: a value not above 0 is ignored.
    for (const char* campo : {"PESO_LIQUIDO_FINAL", "VALOR_UNITARIO"}) {
        const QString nome = QString::fromLatin1(campo);
        d.setValueSetter(nome, [this, nome, numero](db::Field f, const db::Typed& t) -> QVariant {
            const double v = t.number();
            // Returning the field's own value keeps what was there. Written as a negation, the
            // test also turns away a value that is not a number.
            if (!(v > 0))
                return f.value();
            auto& linha = dbproduto->dados;
            // As with the weights, the typed figure comes from v and its partner from the row: a
            // unit value of 2.50 typed over a net weight of 800 calls ValorTotalItem(2.50, 800).
            // The unit value goes first in that call.
            const double liquido = nome == QLatin1String("PESO_LIQUIDO_FINAL") ? v : numero(linha, "PESO_LIQUIDO_FINAL");
            const double unitario = nome == QLatin1String("VALOR_UNITARIO") ? v : numero(linha, "VALOR_UNITARIO");
            linha.field(QStringLiteral("VALOR_TOTAL")).setValue(registro_entrada::ValorTotalItem(unitario, liquido));
            return v;
        });
    }
    // Works the total out again from what the row holds when either factor's column is left, which
    // also takes in a net weight that came from gross and tare. A row not being edited is left
    // alone, so moving through stored items changes nothing. The result is true in all cases, so
    // the cursor is not held back.
    g->aoSairColuna = [this, numero](const QString& campo) {
        if (campo == QLatin1String("PESO_LIQUIDO_FINAL") || campo == QLatin1String("VALOR_UNITARIO")) {
            auto& linha = dbproduto->dados;
            if (linha.isEditing())
                linha.field(QStringLiteral("VALOR_TOTAL"))
                    .setValue(registro_entrada::ValorTotalItem(numero(linha, "VALOR_UNITARIO"),
                                                               numero(linha, "PESO_LIQUIDO_FINAL")));
        }
        return true;
    };
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    // The leading comma puts thousands separators in the displayed figure; the editing format
    // leaves them out.
    const QString peso = QStringLiteral(",0.000"), pesoEdicao = QStringLiteral("0.000");
    const QString valor = QStringLiteral(",0.00"), valorEdicao = QStringLiteral("0.00");
    g->definirColunas({
        {QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 70},
        {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição do Produto"), 380, {}, {}, {}, {}, false,
         ui::CharCase::Upper},
        {QStringLiteral("PESO_BRUTO"), QStringLiteral("Peso Bruto"), 110, direita, peso, pesoEdicao},
        {QStringLiteral("PESO_TARA"), QStringLiteral("Peso Tara"), 110, direita, peso, pesoEdicao},
        {QStringLiteral("PESO_LIQUIDO_FINAL"), QStringLiteral("Peso Líq."), 110, direita, peso, pesoEdicao},
        {QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Valor Unit."), 110, direita, valor, valorEdicao},
        {QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 120, direita, valor, valorEdicao, {}, true},
    });
    // The first function searches for a material, the second opens its registration. Both return
    // an empty string: the search has already written its choice into the row through
    // aplicarMaterial.
    g->colunaCodigo(
        QStringLiteral("PRODUTO"),
        [this] {
            PedidoPesquisa p;
            p.modo = QStringLiteral("n");
            p.indiceNome = QStringLiteral("IDXDESCRICAO_MATERIA_PRIMA");
            p.indiceAlternativo = QStringLiteral("IDXREFERENCIA_MATERIA_PRIMA");
            p.filtro.tipo = QStringLiteral("Material");
            RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_materia_prima"));
            // This index name is shared with other searches, pesquisarPropriedade among them, so
            // it is cleared before one of them can pick up a leftover.
            IndicePesquisaNome.clear();
            if (r.escolheu()) {
                // aplicarMaterial writes fields, so the row has to be in edit state before it is
                // called.
                if (!dbproduto->dados.isEditing())
                    dbproduto->dados.edit();
                aplicarMaterial(r.codigo, true);
            }
            return QString();
        },
        [this] {
            {
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmcad_materia_prima"), nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(Tela);
            return QString();
        });
    for (const char* campo : {"PESO_BRUTO", "PESO_TARA", "PESO_LIQUIDO_FINAL", "VALOR_UNITARIO", "VALOR_TOTAL"})
        g->colunaDecimal(QString::fromLatin1(campo));
    // The description is typed only for the generic material (code 1 or less).
    g->colunasPuladas = {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("VALOR_TOTAL")};
    // Lifts the skipping for the row at hand: with product 1, or none, the cursor stops on the
    // description; with product 25 it passes over it. VALOR_TOTAL gives false whatever the
    // product, so it stays skipped.
    g->colunaLiberada = [this](const QString& campo) {
        const db::Field f = dbproduto->dados.field(QStringLiteral("PRODUTO"));
        return campo == QLatin1String("DESCRICAO_PRODUTO") && (f.isNull() || f.asInt() <= 1);
    };
    g->pularAoEntrar = true;
    g->colunaSaida = QStringLiteral("DESCRICAO_PRODUTO");
    // Enter on a row without a product ends the item entry and goes on to the save button.
    g->saiNoEnter = [this] { return dbproduto->dados.field(QStringLiteral("PRODUTO")).isNull(); };
    g->destinoSaida = btnGravar;
    g->definirTeclas(keys());
}

// Resolves a material code into the current item row, which must be in edit state. Codes of 0 or
// less and the generic code 1 are not looked up; another code that is not found goes to
// AceitarMaterialRegistro with existe untouched. porConsulta tells those rules whether the code
// was chosen in the search or typed.
void Tfrmmov_registro_entrada::aplicarMaterial(int codigo, bool porConsulta)
{
    auto& d = dbproduto->dados;
    registro_entrada::MaterialRegistro m;
    m.cadastro = codigo;
    if (codigo != 1 && codigo > 0) {
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO, TIPO_MATERIA_PRIMA, INATIVO FROM PRODUTO WHERE "
                                              "EMPRESA = :EMPRESA AND CADASTRO = :C"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("C", codigo);
        trquery1->ensureActive();
        q.open();
        if (!q.isEmpty()) {
            m.existe = true;
            m.descricao = q.field(0).asString().trimmed();
            m.tipoMateriaPrima = q.field(1).asString().trimmed();
            m.inativo = q.field(2).asString().trimmed();
        }
    }
    const registro_entrada::AceiteMaterial a = registro_entrada::AceitarMaterialRegistro(m, porConsulta);
    // The message and the acceptance are separate answers, so the text is shown whichever way the
    // decision went.
    if (!a.mensagem.isEmpty())
        MensagemAtencao(a.mensagem);
    // A code of 0 or less empties both columns even when the rules accept it, so clearing the
    // product also clears its description.
    if (!a.aceito || codigo <= 0) {
        d.field(QStringLiteral("PRODUTO")).setNull();
        d.field(QStringLiteral("DESCRICAO_PRODUTO")).setNull();
        return;
    }
    d.field(QStringLiteral("PRODUTO")).setInt(codigo);
    // The generic material has no description of its own to copy, so what the user typed there is
    // kept.
    if (codigo == 1)
        return;
    d.field(QStringLiteral("DESCRICAO_PRODUTO")).setValue(m.descricao);
}

// ---- Header fields ----------------------------------------------------------------

void Tfrmmov_registro_entrada::motoristaLido(const QVariant& codigo)
{
    editar();
    // Null and 0 both count as no driver, and take the same path as a code that is not found.
    const int c = codigo.isNull() ? 0 : codigo.toInt();
    bool achou = false;
    if (c > 0) {
        db::Query q(*trquery1, QStringLiteral("SELECT NOME, TRANSPORTADORA FROM MOTORISTA WHERE EMPRESA = :EMPRESA AND "
                                              "CADASTRO = :C"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("C", c);
        trquery1->ensureActive();
        q.open();
        if (!q.isEmpty()) {
            achou = true;
            query1->field(QStringLiteral("NOME_MOTORISTA")).setValue(q.field(0).value());
            const int transportadora = q.field(1).asInt();
            // A driver without a carrier leaves the register's carrier as it is. One whose carrier
            // code cannot be found clears it, so the register does not keep a code with no name
            // behind it.
            if (transportadora > 0) {
                const auto t = BuscarCadastro(*trquery1, cadastros::transportadora(), transportadora);
                query1->field(QStringLiteral("TRANSPORTADORA")).setValue(t ? QVariant(transportadora) : QVariant());
                edttransportadora->setDescriptionText(t ? t->nome : QString());
            }
        }
    }
    if (!achou) {
        query1->field(QStringLiteral("MOTORISTA")).setNull();
        // Where the name may be typed, it survives a missing driver code: the driver can then be
        // someone who is not registered.
        if (!digitarMotorista_)
            query1->field(QStringLiteral("NOME_MOTORISTA")).setNull();
    }
    // Another driver: only that driver's plates, none chosen yet.
    const int novo = achou ? c : 0;
    // Leaving the field with the same driver keeps the plates already chosen. With the lists of
    // driver 7 loaded, 7 again changes nothing, 9 loads other lists and clears the three plates,
    // and an unknown code counts as 0 and leaves the lists blank.
    if (!digitarMotorista_ && novo != motoristaPlacas_) {
        abrirPlacasMotorista(novo);
        for (const char* p : {"PLACA", "PLACA_REBOQUE_1", "PLACA_REBOQUE_2"})
            query1->field(QString::fromLatin1(p)).setNull();
    }
    dsquery->reload();
}

void Tfrmmov_registro_entrada::abrirPlacasMotorista(int motorista)
{
    // Remembered before the lists are filled; motoristaLido compares against it to see whether the
    // driver changed.
    motoristaPlacas_ = motorista;
    if (digitarMotorista_)
        return;
    // Both lists start with a blank entry, so a plate can be left unchosen and the lists are not
    // empty without a driver.
    QStringList caminhao{QString()}, reboques{QString()};
    if (motorista > 0) {
        db::Query q(*trquery1, QStringLiteral("SELECT PLACA, COALESCE(REBOQUE, '') FROM IT_MOTORISTA_PLACA WHERE "
                                              "EMPRESA = :EMPRESA AND CADASTRO = :C ORDER BY PLACA"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("C", motorista);
        trquery1->ensureActive();
        q.open();
        // A REBOQUE of "2" puts the plate in the two trailer lists; other values, the blank that
        // COALESCE gives for null included, put it in the truck's.
        for (q.first(); !q.eof(); q.next())
            (q.field(1).asString() == QLatin1String("2") ? reboques : caminhao) << q.field(0).asString().trimmed();
    }
    // Held while the items are replaced, so that refilling the lists does not pass for a change
    // made by the user.
    ui::LoadingGuard guarda(*dsquery);
    cbplaca->setTextItems(caminhao);
    cbreboque1->setTextItems(reboques);
    cbreboque2->setTextItems(reboques);
}

void Tfrmmov_registro_entrada::fornecedorLido(bool limparPropriedade)
{
    if (!limparPropriedade)
        return;
    // The property belongs to the supplier.
    editar();
    // The code is a sequence within one supplier: property 2 of one supplier is not property 2 of
    // another, so keeping it would point the register at the wrong place.
    query1->field(QStringLiteral("PROPRIEDADE")).setNull();
    edtpropriedade->setDescriptionText(QString());
    dsquery->reload();
}

// Refreshes the description alone and leaves the row untouched. Supplier and property must both be
// given; otherwise, or when no such row exists, the description goes blank, and sairPropriedade
// reads that blank as not found.
void Tfrmmov_registro_entrada::mostrarPropriedade()
{
    QString descricao;
    const int fornecedor = inteiro(QStringLiteral("FORNECEDOR"));
    const int propriedade = inteiro(QStringLiteral("PROPRIEDADE"));
    if (fornecedor > 0 && propriedade > 0) {
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO FROM IT_FORNECEDOR_PROPRIEDADE WHERE EMPRESA = :EMPRESA "
                                              "AND CADASTRO = :F AND SEQ = :S"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("F", fornecedor);
        q.setInt("S", propriedade);
        trquery1->ensureActive();
        q.open();
        if (!q.isEmpty())
            descricao = q.field(0).asString().trimmed();
    }
    edtpropriedade->setDescriptionText(descricao);
}

void Tfrmmov_registro_entrada::sairPropriedade()
{
    dsquery->storeAll();
    // Without a supplier there is nothing to check the property against, so it is left as typed.
    if (inteiro(QStringLiteral("FORNECEDOR")) <= 0)
        return;
    mostrarPropriedade();
    // The null test spares a property that is already empty, which would otherwise put the row in
    // edit state just by passing through the field.
    if (edtpropriedade->descriptionText().isEmpty() && !query1->field(QStringLiteral("PROPRIEDADE")).isNull()) {
        editar();
        query1->field(QStringLiteral("PROPRIEDADE")).setNull();
        dsquery->reload();
    }
}

void Tfrmmov_registro_entrada::pesquisarPropriedade()
{
    dsquery->storeAll();
    // Taken from the text on screen, with a leading zero so that an empty field reads as 0.
    const int fornecedor = (QStringLiteral("0") + edtfornecedor->codeEdit()->text().trimmed()).toInt();
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    p.texto = edtpropriedade->descriptionText();
    p.indiceNome = IndicePesquisaNome;
    p.indiceAlternativo = IndicePesquisaAlternativo;
    // The lookup lists the properties of the supplier handed in CodigoSelecionado.
    p.codigoInicial = fornecedor;
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_fornecedor_propriedade"));
    IndicePesquisaNome.clear();
    // Nothing was chosen, and the property already there stays.
    if (r.codigo <= 0)
        return;
    editar();
    query1->field(QStringLiteral("PROPRIEDADE")).setInt(r.codigo);
    dsquery->reload();
    // The chosen code goes through the same check as a typed one, which also fills in its
    // description.
    sairPropriedade();
}

void Tfrmmov_registro_entrada::centroCustoLido(const QVariant& codigo)
{
    PrepararRamoCentroCusto(*this, QStringLiteral("CODIGO_PLANO_CONTA_DESPESA"));
    // Without a cost centre there is no branch to complete, and a leftover one would be put before
    // the next account code typed.
    if (codigo.isNull())
        PlanoContasSelecionado.clear();
}

// The text on screen is tested as well as the row, because a date just typed may not have reached
// the row yet and must not be replaced by today's. The event goes on to the base class in either
// case.
bool Tfrmmov_registro_entrada::eventFilter(QObject* objeto, QEvent* evento)
{
    // Entering the emission date without a date puts today's in it.
    if (objeto == edtdata_emissao && evento->type() == QEvent::FocusIn && query1->isActive() &&
        query1->field(QStringLiteral("EMISSAO")).isNull() &&
        !QDate::fromString(edtdata_emissao->text().trimmed(), QStringLiteral("dd/MM/yyyy")).isValid()) {
        editar();
        // A valid date with an empty QTime gives midnight, so the column carries the day without a
        // time.
        query1->field(QStringLiteral("EMISSAO")).setValue(QDateTime(HojeEstacao(), QTime()));
        dsquery->reload();
    }
    return TfrmCadastroBase::eventFilter(objeto, evento);
}

// ---- Rows shown, save, titles, deletion, print -----------------------------------

void Tfrmmov_registro_entrada::screenShown()
{
    TfrmCadastroBase::screenShown();
    // A register handed by another screen is opened.
    if (accessGranted() && NumeroDocumento >= 1) {
        const int n = NumeroDocumento;
        // Taken once: put back to 0 before the lookup so that showing the screen again does not
        // reopen the register. A number that does not exist for the company is dropped without a
        // message.
        NumeroDocumento = 0;
        db::Query q(*trquery1, QStringLiteral("SELECT 1 FROM REGISTRO_ENTRADA WHERE EMPRESA = :EMPRESA AND NUMERO = :N"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("N", n);
        trquery1->ensureActive();
        q.open();
        if (!q.isEmpty())
            carregar(n);
    }
}

// Brings the parts that are not bound to the header row in line with it, for stored and new
// registers alike. The property description comes last, once the row's values are on screen.
void Tfrmmov_registro_entrada::registroCarregado()
{
    RamoCentroCustoDoRegistro(*this, QStringLiteral("CODIGO_PLANO_CONTA_DESPESA"));
    const int n = numeroRegistro();
    // Reloading register 15 keeps the grid as it is, going on to 16 reopens it, and a new
    // register, number 0, reopens it each time so that no earlier items remain in view.
    if (n != itensDe_ || n == 0) {
        dbproduto->reabrir([n](db::Query& q) {
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), n);
        });
        itensDe_ = n;
    }
    abrirPlacasMotorista(inteiro(QStringLiteral("MOTORISTA")));
    {
        ui::LoadingGuard guarda(*dsquery);
        dsquery->reload();
    }
    // A new register begins with today as its emission date, which also meets the first check of
    // verificarCampos. A stored one without a date is not touched.
    if (!registroGravado() && query1->isActive() && query1->field(QStringLiteral("EMISSAO")).isNull()) {
        editar();
        query1->field(QStringLiteral("EMISSAO")).setValue(QDateTime(HojeEstacao(), QTime()));
        dsquery->reload();
    }
    mostrarPropriedade();
}

bool Tfrmmov_registro_entrada::verificarCampos()
{
    // What is still in the focused field must reach the row before the row is judged.
    dsquery->storeAll();
    if (query1->field(QStringLiteral("EMISSAO")).isNull()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
        FocarNaPagina(edtdata_emissao);
        return false;
    }
    const int fornecedor = inteiro(QStringLiteral("FORNECEDOR"));
    // The code has to exist in the supplier register, not merely be filled in.
    if (fornecedor <= 0 || !BuscarCadastro(*trquery1, cadastros::fornecedor(), fornecedor)) {
        MensagemAtencao(QStringLiteral("Fornecedor não Informado ou Inválido. Verifique..."));
        FocarNaPagina(edtfornecedor->codeEdit());
        return false;
    }
    // Reached after both checks have passed, so a refused save does not disturb the item being
    // typed.
    dbproduto->cancelar();
    return true;
}

QString Tfrmmov_registro_entrada::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Número ") + codigo.toString();
}

void Tfrmmov_registro_entrada::aposGravar(const QVariant& codigo)
{
    const ui::Trigger origem = origemGravacao();
    // Saves made on the way into the grid, or by the Vencto and Imprimir buttons, end here;
    // otherwise entering the first item would bring up the titles and a printout.
    if (salvandoPorBotao_ || (origem != ui::Trigger::Button && origem != ui::Trigger::Key))
        return;
    // "Gravar" itself: the titles, then the printout, then a new register.
    vencimento(codigo.toInt());
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        registro_entrada::ImprimirRegistroEntrada(codigo.toInt(), this);
    }
    // Left at 0 so that screenShown does not take it for a register handed over by another screen.
    NumeroDocumento = 0;
}

// Prepares the payable titles of a stored register, stores them and opens the payment condition
// screen on them. When there is no document to prepare it ends quietly, with no log entry.
void Tfrmmov_registro_entrada::vencimento(int numero)
{
    std::optional<DocumentoTitulosPagar> doc;
    {
        trquery1->ensureActive();
        doc = registro_entrada::PrepararTitulosRegistro(*trquery1, numero);
        if (!doc)
            return;
        registro_entrada::AtualizarTitulosRegistro(*trquery1, *doc);
        // The titles are committed before the log is written and the next screen opens, so they do
        // not hang on what the user does there. The retaining commit keeps the transaction's
        // context, and with it the queries open on this screen.
        trquery1->commitRetaining();
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLog, StatusLog, ObservacaoLog);
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirCondicaoPagamentoPagar(*doc, this);
    }
}

// Returns whether the caller may go on. Other triggers skip the save and count as success, so
// callers still have to check that a stored register is there.
bool Tfrmmov_registro_entrada::gravarAntes(ui::Trigger origem)
{
    // Only the button (or its key) saves the register first.
    if (origem != ui::Trigger::Button && origem != ui::Trigger::Key)
        return true;
    // Raised around the save so that aposGravar stops at once. Without it the Vencto button would
    // go through the titles twice and print as well; left raised, it would silence the next real
    // save.
    salvandoPorBotao_ = true;
    const bool gravou = GravarAntesDaGrade(*this);
    salvandoPorBotao_ = false;
    return gravou;
}

void Tfrmmov_registro_entrada::btnvencimentoClick(ui::Trigger origem)
{
    if (!gravarAntes(origem))
        return;
    // Needed even after gravarAntes succeeds, since a trigger that skips the save can arrive with
    // a new, unsaved register on screen.
    if (!registroGravado())
        return;
    vencimento(numeroRegistro());
}

void Tfrmmov_registro_entrada::btnimprimirClick(ui::Trigger origem)
{
    if (!gravarAntes(origem))
        return;
    // With no stored register on screen the number typed in the code field is printed instead.
    const int n = registroGravado() ? numeroRegistro() : codigoDigitado();
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        registro_entrada::ImprimirRegistroEntrada(n, this);
    }
    NumeroDocumento = 0;
}

void Tfrmmov_registro_entrada::btnExcluirClick()
{
    if (!query1->isActive())
        return;
    // Read once at the start, so the check and the deletion work on the same number whatever the
    // dialogs do to the screen.
    const int numero = codigoDigitado();
    if (!IniciarExclusaoDocumentoReceber(*this, registroGravado()))
        return;
    SituacaoExclusaoPagar s;
    {
        // The check runs in a short transaction of its own that ends before the questions, so none
        // stays open while the user makes up his mind.
        db::Transaction tr(dm->Interbase, parametrosTransacao());
        s = registro_entrada::SituacaoExclusaoRegistro(tr, numero);
        tr.commit();
    }
    // This one refusal is about the number itself, so the cursor returns to that field; the others
    // just show their text.
    if (s.recusa == registro_entrada::MensagemRegistroNaoDefinido) {
        MensagemAtencao(s.recusa);
        FocarNaPagina(edtnumero);
        return;
    }
    if (!s.recusa.isEmpty()) {
        MensagemAtencao(s.recusa);
        return;
    }
    // s.itens above 0 selects the stronger question, which warns that paid titles and their
    // payments go too. The same count is handed to the deletion below.
    const bool confirmou = ConfirmarExclusaoDocumento(
        s.itens > 0, QStringLiteral("Essa Despesa possui Títulos que já foram Pagos Parcialmente ou "
                                    "Integralmente.\rConfirma a exclusão permanente da Despesa com os "
                                    "Títulos e seus Pagamentos ?"));
    if (!confirmou) {
        // Declining clears the screen as well, instead of leaving the register open.
        limpar();
        return;
    }
    OperarPagarComHistorico(
        [&](db::Transaction& tr) { return registro_entrada::ExcluirRegistroEntrada(tr, numero, s.itens); });
    // No register has this number, so the next registroCarregado reopens the grid and the deleted
    // items cannot stay in view.
    itensDe_ = -1;
    limpar();
}
