/*
 * Keeps the correction letters of a CT-e: a header per series, CT-e number and sequence, a grid of
 * corrected fields, and the hand-over to the CTe companion. The working series lives in a state
 * object shared with the base's declaration, so header, items and log texts follow the same
 * series. Entering the grid stores the header first; a save by button or key goes on to enviar,
 * which reads the stored status again before starting the companion. The companion changes that
 * status on its own, so edits are checked against the database and not just the screen.
 */
#include "transport/umov_carta_correcao_cte.h"

#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "transport/regras_mdfe.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString TabelaCarta = QStringLiteral("CARTA_CORRECAO_CTE");
const QString MensagemCompanheiroAusente = QStringLiteral("O Sistema não Conseguiu Localizar o Aplicativo CTe.exe");

// With "CCE Autorizada" this reads "Carta de Correção CCE Autorizada. Impossível alterar a
// referida Carta de Correção."
QString MensagemStatusCarta(const QString& status)
{
    return QStringLiteral("Carta de Correção ") + status + QStringLiteral(". Impossível alterar a referida Carta de Correção.");
}

} // namespace

// The working series and the reading of the CT-e, set once the screen exists.
struct Tfrmmov_carta_correcao_cte::Estado {
    int serie = 0;
    // Stays empty until the constructor's body runs; until then lerPai in the declaration answers
    // that there is no CT-e. The flag tells a CT-e being chosen from one merely shown with its
    // letter.
    std::function<std::optional<LinhaCadastro>(int, bool)> lerConhecimento;
};

namespace {

// The base class takes the declaration before this screen's own members exist, so its functions
// hold the shared state and not the screen.
DeclaracaoCadastro declaracaoCarta(const std::shared_ptr<Tfrmmov_carta_correcao_cte::Estado>& estado)
{
    DeclaracaoCadastro d;
    d.tabela = TabelaCarta;
    d.chave = QStringLiteral("SEQ");
    d.descricao = QStringLiteral("STATUS");
    // The description column is the status, which the user cannot type, so it is not demanded.
    d.descricaoObrigatoria = false;
    // A letter is numbered within its CT-e, and the CT-e within the series kept by the screen.
    d.colunaEscopo = QStringLiteral("SERIE");
    // Asked for at each use, so a change of series takes effect without a new declaration. Letter
    // 1 of CT-e 31 in series 1 and in series 2 are different records.
    d.valorEscopo = [estado] { return QVariant(estado->serie); };
    d.colunaPai = QStringLiteral("NUMERO");
    d.cadastroPai.tabela = QStringLiteral("CONHECIMENTO_TRANSPORTE");
    d.cadastroPai.colunaCodigo = QStringLiteral("NUMERO");
    d.cadastroPai.colunaNome = QStringLiteral("NOME_DESTINATARIO");
    d.cadastroPai.classeCadastro = QStringLiteral("Tfrmmov_conhecimento_transporte");
    d.rotuloPai = QStringLiteral("Número CT-e");
    d.exigenciaPai = QStringLiteral("Número CT-e");
    d.lerPai = [estado](int numero, bool escolhido) -> std::optional<LinhaCadastro> {
        return estado->lerConhecimento ? estado->lerConhecimento(numero, escolhido) : std::nullopt;
    };
    // The companion's columns are read, never written by this screen.
    d.campos = {QStringLiteral("EMISSAO"), QStringLiteral("STATUS"), QStringLiteral("LOTE_CCE"),
                QStringLiteral("PROTOCOLO_ENVIO_CCE"), QStringLiteral("IDENTIFICACAO_XML")};
    d.abreComConsulta = false;
    d.commitRetaining = true;
    d.novoRegistroSomentePeloBotao = true;
    d.rotuloCodigoObrigatorio = QStringLiteral("Número CCE");
    // %1 stands for the number the letter was meant to have, %2 for the one it was stored under.
    d.mensagemCodigoEmUso = QStringLiteral("A Carta de Correção %1 já havia sido gravada por outro usuário. A Carta "
                                           "foi gravada com o número %2.");
    d.mensagemRegistroBloqueado = QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro "
                                                 "usuário. Verifique...");
    return d;
}

// Makes a disabled input for data of the CT-e. It is bound to no column, so mostrarConhecimento
// has to fill and empty it.
QLineEdit* campoConhecimento(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setEnabled(false);
    return e;
}

} // namespace

// The state is created here, ahead of everything else, because both the base's declaration and
// estado_ need the same object.
Tfrmmov_carta_correcao_cte::Tfrmmov_carta_correcao_cte(QWidget* parent)
    : Tfrmmov_carta_correcao_cte(std::make_shared<Estado>(), parent)
{
}

// The base is initialised before the members, so the declaration has its copy of the pointer
// before std::move empties the parameter.
Tfrmmov_carta_correcao_cte::Tfrmmov_carta_correcao_cte(std::shared_ptr<Estado> estado, QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_carta_correcao_cte"),
                       QStringLiteral("Carta de Correção Eletrônica ( CC-e ) do Conhecimento de Transporte..."),
                       declaracaoCarta(estado), parent),
      estado_(std::move(estado))
{
    // The company's parameters have to be open before the series is read from them.
    AbrirParametrosEmpresa();
    estado_->serie = ParsisEmpresaAtual().inteiro(parsis::Coluna::SERIE_CONHECIMENTO_TRANSPORTE);
    estado_->lerConhecimento = [this](int numero, bool escolhido) { return lerConhecimento(numero, escolhido); };

    // Series, CT-e number and the CT-e's data on the first row.
    edtnumero = edtpai;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->codeEdit()->setMaxLength(8);
    // The recipient's name has an input of its own further down, so the one beside the number is
    // hidden.
    edtnumero->descriptionEdit()->hide();
    edtserie = new QLineEdit(this);
    edtserie->setObjectName(QStringLiteral("edtserie"));
    edtserie->setMaxLength(8);
    edtserie->setMaximumWidth(70);
    edtserie->setText(QString::number(estado_->serie));
    auto* lbserie = new QLabel(QStringLiteral("Série"), this);
    lbserie->setBuddy(edtserie);
    linhaPai()->insertWidget(0, lbserie);
    linhaPai()->insertWidget(1, edtserie);
    // Qt sends editingFinished on Enter and again when the focus leaves, also with nothing
    // changed; serieDigitada returns at once when the series is the same.
    connect(edtserie, &QLineEdit::editingFinished, this, [this] { serieDigitada(); });
    edttotal = campoConhecimento(this, "edttotal");
    edttotal->setAlignment(Qt::AlignRight);
    edttotal->setMaximumWidth(120);
    auto* lbtotal = new QLabel(QStringLiteral("R$ Total"), this);
    lbtotal->setBuddy(edttotal);
    // The number keeps to the left with its button, the total to the right.
    linhaPai()->setStretchFactor(edtnumero, 0);
    edtnumero->setMaximumWidth(150);
    linhaPai()->addStretch(1);
    linhaPai()->addWidget(lbtotal);
    linhaPai()->addWidget(edttotal);

    edtdestinatario = campoConhecimento(this, "edtdestinatario");
    edtdestinatario->setMaximumWidth(80);
    adicionarCampo(QStringLiteral("Destinatário"), edtdestinatario);
    edtnome_destinatario = campoConhecimento(this, "edtnome_destinatario");
    adicionarCampo(QStringLiteral("Razão Social / Nome do Destinatário"), edtnome_destinatario);
    juntarNaLinha(edtdestinatario, edtnome_destinatario);
    edtdata_emissao = campoConhecimento(this, "edtdata_emissao");
    edtdata_emissao->setMaximumWidth(100);
    adicionarCampo(QStringLiteral("Data Emissão"), edtdata_emissao);
    edtendereco_destinatario = campoConhecimento(this, "edtendereco_destinatario");
    adicionarCampo(QStringLiteral("Endereço do Cliente"), edtendereco_destinatario);
    juntarNaLinha(edtdata_emissao, edtendereco_destinatario);

    // The letter: its sequence, moment and status.
    edtseq = edtCadastro;
    edtseq->setObjectName(QStringLiteral("edtseq"));
    lbCadastro->setText(QStringLiteral("Número CCE"));
    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    // Set when the letter is first stored, never typed.
    edtemissao->setReadOnly(true);
    edtemissao->setMaximumWidth(160);
    edtstatus = adicionarTexto(QStringLiteral("Status"), QStringLiteral("STATUS"), ui::CharCase::Normal);
    edtstatus->setObjectName(QStringLiteral("edtstatus"));
    // The status is changed by the companion and by a new letter's default, so the input takes
    // neither typing nor focus.
    edtstatus->setReadOnly(true);
    edtstatus->setFocusPolicy(Qt::NoFocus);
    QFont negrito = edtstatus->font();
    negrito.setBold(true);
    edtstatus->setFont(negrito);
    juntarNaLinha(edtemissao, edtstatus);

    // Comes after edtemissao, which the grid keeps as the place to go back to, and before the tab
    // order, which needs the grid.
    montarItens();

    // "&Enviar SEF" takes E: "Excluir" goes by F6 alone.
    btnExcluir->setText(QStringLiteral("Excluir"));
    btnxml = adicionarBotao(QStringLiteral("&Enviar SEF"), QStringLiteral("btnxml"), btnGravar);
    btnxml->setToolTip(QStringLiteral("Envia CC-e para SEF..."));
    connect(btnxml, &QPushButton::clicked, this, [this] { enviar(); });
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir \\ E-mail"), QStringLiteral("btnimprimir"), btnExcluir);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { imprimir(); });

    // F4 in the CT-e number takes the CT-e of a letter chosen; in the
    // sequence it loads the letter chosen.
    edtnumero->setLookup([this](ui::Trigger) { pesquisarCarta(false); });
    // The same search as above, but true asks for the letter itself to be loaded instead of a new
    // one for its CT-e.
    declareAction(QStringLiteral("pesquisar"), {[this](ui::Trigger) { pesquisarCarta(true); }, nullptr, 0});
    declareAction(QStringLiteral("ajuda_teclas"), {[this](ui::Trigger) {
                                                       RestaurarTelaAtiva restaurar{windowTitle()};
                                                       AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"),
                                                                       nullptr, true);
                                                   },
                                                   nullptr, Qt::Key_F1});

    // The path by keyboard runs from series to CT-e number, sequence, moment and then the items.
    QWidget::setTabOrder(edtserie, edtnumero->codeEdit());
    QWidget::setTabOrder(edtnumero->codeEdit(), edtseq);
    QWidget::setTabOrder(edtseq, edtemissao);
    QWidget::setTabOrder(edtemissao, dbcarta_correcao_cte);
    montar();
    // Only the letter's moment is the screen's to write: a stored letter's
    // save changes nothing of the companion's, and its guard still refuses a
    // letter the companion changed since it was read.
    definirColunasGravadas({QStringLiteral("EMISSAO")});
    resize(1000, 560);
}

Tfrmmov_carta_correcao_cte::~Tfrmmov_carta_correcao_cte() = default;

int Tfrmmov_carta_correcao_cte::serieTrabalho() const
{
    return estado_->serie;
}

// Gives an empty text when there is no record to read: the query closed, or without rows and not
// in the middle of an entry. A new letter has no stored row but is being edited, so its fields are
// read.
QString Tfrmmov_carta_correcao_cte::texto(const QString& coluna) const
{
    const auto& q = *query1;
    if (!q.isActive() || (q.isEmpty() && !q.isEditing()))
        return {};
    const db::Field f = q.field(coluna);
    return f.asString().trimmed();
}

// ---------------------------------------------------------------- the CT-e

std::optional<LinhaCadastro> Tfrmmov_carta_correcao_cte::lerConhecimento(int numero, bool escolhido)
{
    // The columns are read by position further down: 0 status, 1 and 2 the recipient, 3 issue
    // date, 4 total, 5 to 10 the address. A column added in the middle would shift them all.
    db::Query q(*trquery1, QStringLiteral("SELECT STATUS, DESTINATARIO, NOME_DESTINATARIO, EMISSAO, TOTAL, "
                                          "ENDERECO_DESTINATARIO, NUMERO_ENDERECO_DESTINATARIO, BAIRRO_DESTINATARIO, "
                                          "CEP_DESTINATARIO, NOME_CIDADE_DESTINATARIO, ESTADO_DESTINATARIO FROM "
                                          "CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    trquery1->ensureActive();
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("S"), estado_->serie);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    if (q.isEmpty()) {
        // The panel is emptied before the refusal, so the data of the CT-e shown earlier does not
        // stay beside a number that was not found.
        mostrarConhecimento({});
        return std::nullopt;
    }
    // Letters are written only for an authorised CT-e.
    const QString recusa = cce::RecusaConhecimentoCarta(numero, q.field(0).asString());
    // The refusal holds only for a CT-e being chosen. A letter already stored is still shown when
    // its CT-e has another status by now.
    if (escolhido && !recusa.isEmpty()) {
        mostrarConhecimento({});
        MensagemAtencao(recusa);
        return std::nullopt;
    }
    QStringList endereco;
    // Street address, number, district, CEP, city and state, joined by single spaces into the one
    // address input.
    for (int c = 5; c <= 10; ++c)
        endereco << q.field(c).asString().trimmed();
    mostrarConhecimento({q.field(1).asString(), q.field(2).asString().trimmed(),
                         q.field(3).asDateText(),
                         os::formatNumber(q.field(4).asDouble(), 2), endereco.join(QLatin1Char(' '))});
    // The number and the recipient's name go back to the base as the accepted parent; nullopt
    // above means there is none.
    return LinhaCadastro{numero, q.field(2).asString().trimmed()};
}

void Tfrmmov_carta_correcao_cte::mostrarConhecimento(const QStringList& valores)
{
    // The list is in the order recipient code, name, issue date, total, address.
    // QStringList::value gives an empty text beyond the end, so an empty list clears the inputs,
    // and the total then shows zero with two decimals.
    edtdestinatario->setText(valores.value(0));
    edtnome_destinatario->setText(valores.value(1));
    edtdata_emissao->setText(valores.value(2));
    edttotal->setText(valores.isEmpty() ? os::formatNumber(0, 2) : valores.value(3));
    edtendereco_destinatario->setText(valores.value(4));
}

void Tfrmmov_carta_correcao_cte::serieDigitada()
{
    // The leading "0" makes an empty input 0 instead of a failed conversion, and "2" becomes "02",
    // still 2; text that is no number also gives 0.
    const int nova = (QStringLiteral("0") + edtserie->text().trimmed()).toInt();
    // Leaving the input without a change must not clear the letter being written.
    if (nova == estado_->serie)
        return;
    // Another series names another CT-e: a new letter of the number shown in it.
    const QString numero = edtnumero->codeEdit()->text();
    // The new series is set first, and the mark then keeps aoLimpar from putting the company's
    // series back. It is taken off at once so that a later clearing does restore it.
    estado_->serie = nova;
    mantendoSerie_ = true;
    limpar();
    mantendoSerie_ = false;
    edtnumero->codeEdit()->setText(numero);
    // The number is handled as if just typed and left, so the CT-e is looked up in the new series.
    saiuPai();
}

void Tfrmmov_carta_correcao_cte::aoLimpar()
{
    // An ordinary clearing goes back to the company's series, in the state and in the input
    // together; the two have to agree, as the input is compared with the state when left.
    if (!mantendoSerie_) {
        estado_->serie = ParsisEmpresaAtual().inteiro(parsis::Coluna::SERIE_CONHECIMENTO_TRANSPORTE);
        edtserie->setText(QString::number(estado_->serie));
    }
    // The mark of a deletion ends here, so the next save is logged as a save.
    excluindo_ = false;
    mostrarConhecimento({});
}

void Tfrmmov_carta_correcao_cte::pesquisarCarta(bool carregarCarta)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("s");
    // A variable shared with the lookup: zeroed beforehand so an old number is not taken for an
    // answer, and again once copied so it is not left for another screen.
    NumeroDocumento = 0;
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_carta_correcao_cte"), nullptr, true); });
    }
    const int numero = NumeroDocumento;
    const int serie = (QStringLiteral("0") + SerieDocumento.trimmed()).toInt();
    NumeroDocumento = 0;
    // Nothing chosen, or no CT-e number with it: the letter on the screen stays untouched.
    if (!r.escolheu() || numero <= 0)
        return;
    // Another letter (or a new one of another CT-e) takes the place of the
    // one shown: what was typed there is asked about first, as the steps ask.
    const bool mesma = carregarCarta && serie == estado_->serie && numero == paiAtual().toInt() &&
                       r.codigo == codigoDaLinha().toInt();
    // Asked before the series or the record changes, so a refusal leaves everything as it was.
    if (!mesma && !deixarLinha())
        return;
    {
        // An open edit is cancelled only now, after deixarLinha has agreed, and before another
        // record takes its place.
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    // Set before loading, because the declaration's scope value is read from it: with the old
    // series the same number and sequence would name another letter.
    estado_->serie = serie;
    edtserie->setText(QString::number(serie));
    if (carregarCarta) {
        // The letter chosen; one removed meanwhile starts a new letter.
        carregar(numero, r.codigo);
        return;
    }
    // The CT-e of the letter chosen: a new letter of it.
    mantendoSerie_ = true;
    limpar();
    mantendoSerie_ = false;
    edtnumero->codeEdit()->setText(QString::number(numero));
    saiuPai();
    // With the mark off again, this clearing also brings back the company's series, where keeping
    // the missing CT-e's series would serve nothing.
    if (!paiAtual().isValid()) {
        // That CT-e is gone: a new letter in the company's series.
        limpar();
    }
}

// ---------------------------------------------------------------- items

void Tfrmmov_carta_correcao_cte::montarItens()
{
    // The grid works in the header's transaction, trquery1, so its reads and writes go with those
    // of the letter.
    auto* g = new GradeDetalhe(*trquery1, this);
    dbcarta_correcao_cte = g;
    g->setObjectName(QStringLiteral("dbcarta_correcao_cte"));
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Carta de Correção ?");
    // The LEFT JOIN keeps an item in the list even if its field is no longer catalogued; the
    // description is for display and appears in neither INSERT nor UPDATE.
    g->dados.setSelectSql(QStringLiteral("SELECT I.EMPRESA, I.SERIE, I.NUMERO, I.SEQ, I.ITEM, I.CAMPO_CORRECAO, "
                                         "C.DESCRICAO AS DESCRICAO_CAMPO_CORRECAO, I.VALOR_CORRECAO FROM "
                                         "IT_CARTA_CORRECAO_CTE I LEFT JOIN CAMPOS_CARTA_CORRECAO_CTE C ON C.NUMERO = "
                                         "I.CAMPO_CORRECAO WHERE I.EMPRESA = :EMPRESA AND I.SERIE = :SERIE AND "
                                         "I.NUMERO = :NUMERO AND I.SEQ = :SEQ ORDER BY I.ITEM"));
    g->dados.setInsertSql(QStringLiteral("INSERT INTO IT_CARTA_CORRECAO_CTE (EMPRESA, SERIE, NUMERO, SEQ, ITEM, "
                                         "CAMPO_CORRECAO, VALOR_CORRECAO) VALUES (:EMPRESA, :SERIE, :NUMERO, :SEQ, "
                                         ":ITEM, :CAMPO_CORRECAO, :VALOR_CORRECAO)"));
    // The row is found by the key it was read with. The UPDATE sets only the field and its value,
    // so an item never moves to another letter or number.
    const QString chave = QStringLiteral(" WHERE EMPRESA = :OLD_EMPRESA AND SERIE = :OLD_SERIE AND NUMERO = "
                                         ":OLD_NUMERO AND SEQ = :OLD_SEQ AND ITEM = :OLD_ITEM");
    g->dados.setModifySql(QStringLiteral("UPDATE IT_CARTA_CORRECAO_CTE SET CAMPO_CORRECAO = :CAMPO_CORRECAO, "
                                         "VALOR_CORRECAO = :VALOR_CORRECAO") + chave);
    g->dados.setDeleteSql(QStringLiteral("DELETE FROM IT_CARTA_CORRECAO_CTE") + chave);
    // A new item takes its letter's key from the screen, which is why the letter has to be stored
    // before the grid is entered.
    g->dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("SERIE")).setInt(estado_->serie);
        r.field(QStringLiteral("NUMERO")).setInt(paiAtual().toInt());
        r.field(QStringLiteral("SEQ")).setInt(codigoDigitado());
    };
    // The item number is worked out when the row is stored, not when it is begun: the highest
    // stored plus one, so 1 for an empty letter and 5 after items 1, 2 and 4. A gap is not filled.
    g->numerarAoGravar(QStringLiteral("ITEM"), [this] {
        db::Query q(*trquery1, QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) + 1 FROM IT_CARTA_CORRECAO_CTE WHERE "
                                              "EMPRESA = :E AND SERIE = :S AND NUMERO = :N AND SEQ = :Q"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("S"), estado_->serie);
        q.setInt(QStringLiteral("N"), paiAtual().toInt());
        q.setInt(QStringLiteral("Q"), codigoDigitado());
        q.open();
        return q.field(0).asInt();
    });
    // Each entry written or removed meets the letter's status as stored then:
    // the companion may have sent it meanwhile.
    g->recusarPeloCabecalho({QStringLiteral("SELECT STATUS FROM CARTA_CORRECAO_CTE WHERE EMPRESA = :E AND SERIE = :S "
                                            "AND NUMERO = :N AND SEQ = :Q"),
                             [this](db::Query& q) {
                                 q.setInt(QStringLiteral("E"), EmpresaAtual);
                                 q.setInt(QStringLiteral("S"), estado_->serie);
                                 q.setInt(QStringLiteral("N"), paiAtual().toInt());
                                 q.setInt(QStringLiteral("Q"), codigoDigitado());
                             },
                             [this] { return QStringLiteral("Carta de Correção %1").arg(codigoDigitado()); }},
                            [](const QString& status) { return recusaStatusGravado(status); },
                            [this] { mostrarGravada(); });
    // The letter is stored first (the checks of a grid's entry only); the
    // letter shown stays.
    g->aoEntrar = [this] {
        // If the letter cannot be stored the grid is not entered, since its items would have no
        // header.
        if (!GravarAntesDaGrade(*this))
            return false;
        ModoCadastro = 0;
        return true;
    };
    const auto pesquisarCampo = [this]() -> QString {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        RespostaPesquisa r;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            r = Pesquisar(pedido, [] {
                AbrirFormulario(QStringLiteral("Tfrmcons_campos_carta_correcao_cte"), nullptr, true);
            });
        }
        // An empty text means nothing was chosen in the lookup; otherwise the field's number comes
        // back as text, as if typed.
        return r.escolheu() ? QString::number(r.codigo) : QString();
    };
    // The description is marked as not editable and the corrected value as upper case, so "maria"
    // is stored as "MARIA".
    g->definirColunas({{QStringLiteral("CAMPO_CORRECAO"), QStringLiteral("Código"), 70},
                       {QStringLiteral("DESCRICAO_CAMPO_CORRECAO"), QStringLiteral("Descrição do Campo da Correção"),
                        330, {}, {}, {}, {}, true},
                       {QStringLiteral("VALOR_CORRECAO"), QStringLiteral("Valor Corrigido"), 480, {}, {}, {}, {},
                        false, ui::CharCase::Upper}});
    // The last function opens the registration screen and answers no code: a field registered
    // there still has to be typed or looked up.
    g->colunaCodigo(QStringLiteral("CAMPO_CORRECAO"), pesquisarCampo, [this]() -> QString {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_campos_carta_correcao_cte"), nullptr, true);
        return {};
    });
    // A code typed is the catalogue's, its description beside it; an unknown
    // one empties both.
    g->dados.setTextSetter(QStringLiteral("CAMPO_CORRECAO"), [this](db::Field, const QString& t) -> QVariant {
        // As with the series, an empty or unreadable code becomes 0 and is then looked up like any
        // other.
        const int codigo = (QStringLiteral("0") + t.trimmed()).toInt();
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO FROM CAMPOS_CARTA_CORRECAO_CTE WHERE NUMERO = :N"));
        q.setInt(QStringLiteral("N"), codigo);
        q.open();
        auto& d = dbcarta_correcao_cte->dados;
        if (q.isEmpty()) {
            d.field(QStringLiteral("DESCRICAO_CAMPO_CORRECAO")).setNull();
            return QVariant();
        }
        d.field(QStringLiteral("DESCRICAO_CAMPO_CORRECAO")).setString(q.field(0).asString().trimmed());
        // The value returned is what the column takes. Typing 903 gives 903 with its description
        // set just before; the null above empties the code instead.
        return codigo;
    });
    // A stored item names a catalogued field (else it goes without a word)
    // and carries its value.
    g->conferirAposPostar = [this](db::RecordSet& r) -> std::optional<QString> {
        // Three answers are possible: nullopt keeps the item, a text refuses it with that message,
        // and an empty text refuses it silently. The field is checked first, so a missing value is
        // reported only for a catalogued field.
        const db::Field campo = r.field(QStringLiteral("CAMPO_CORRECAO"));
        db::Query q(*trquery1, QStringLiteral("SELECT 1 FROM CAMPOS_CARTA_CORRECAO_CTE WHERE NUMERO = :N"));
        q.setInt(QStringLiteral("N"), campo.asInt());
        q.open();
        if (q.isEmpty())
            return QString();
        const db::Field valor = r.field(QStringLiteral("VALOR_CORRECAO"));
        if (valor.isNull() || valor.asString().trimmed().isEmpty())
            return cce::ValorNaoInformado;
        return std::nullopt;
    };
    g->colunasPuladas = {QStringLiteral("DESCRICAO_CAMPO_CORRECAO")};
    g->pularAoEntrar = true;
    g->colunaRetorno(QStringLiteral("VALOR_CORRECAO"), QStringLiteral("CAMPO_CORRECAO"));
    // A row counts as untouched when it has no field and its value is null or blank; a value
    // without a field is something typed and does not count.
    g->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("CAMPO_CORRECAO")).isNull()
               && (r.field(QStringLiteral("VALOR_CORRECAO")).isNull()
                   || r.field(QStringLiteral("VALOR_CORRECAO")).asString().trimmed().isEmpty());
    };
    // Enter in the value of a row without a field goes on to "Gravar"; Up on
    // the first row's code goes back to the letter's moment.
    g->colunaSaida = QStringLiteral("VALOR_CORRECAO");
    g->saiNoEnter = [g] {
        const QModelIndex i = g->currentIndex();
        // Without a current cell or any row there is nothing to go on typing, so Enter leaves the
        // grid too.
        if (!i.isValid() || g->dados.isEmpty())
            return true;
        const db::Field f = g->dados.field(QStringLiteral("CAMPO_CORRECAO"));
        return f.isNull();
    };
    g->destinoSaida = btnGravar;
    g->colunaSubida = QStringLiteral("CAMPO_CORRECAO");
    g->destinoSubida = edtemissao;
    g->definirTeclas(keys());
    adicionarAbaixoDoFormulario(g);
}

void Tfrmmov_carta_correcao_cte::reabrirItens()
{
    // With no letter open the key is 0 for number and sequence, so the grid shows no items of the
    // letter shown before.
    const int numero = query1->isActive() ? paiAtual().toInt() : 0;
    const int seq = query1->isActive() ? codigoDigitado() : 0;
    const int serie = estado_->serie;
    // The key is copied into the function, so the grid is filled for the letter shown now even if
    // the screen's inputs change later.
    dbcarta_correcao_cte->reabrir([numero, seq, serie](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("SERIE"), serie);
        q.setInt(QStringLiteral("NUMERO"), numero);
        q.setInt(QStringLiteral("SEQ"), seq);
    });
}

int Tfrmmov_carta_correcao_cte::contarItens()
{
    // Counts the rows in the table, not those in the grid, so an item being typed but not yet
    // stored is not counted.
    db::Query q(*trquery1, QStringLiteral("SELECT COUNT(*) FROM IT_CARTA_CORRECAO_CTE WHERE EMPRESA = :E AND "
                                          "SERIE = :S AND NUMERO = :N AND SEQ = :Q"));
    trquery1->ensureActive();
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("S"), estado_->serie);
    q.setInt(QStringLiteral("N"), paiAtual().toInt());
    q.setInt(QStringLiteral("Q"), codigoDigitado());
    q.open();
    return q.field(0).asInt();
}

// ---------------------------------------------------------------- the letter

void Tfrmmov_carta_correcao_cte::valoresPadrao(db::RecordSet& r)
{
    // Pendente is the status enviar requires. The moment is provisional, as antesGravar sets it
    // again at each save.
    r.field(QStringLiteral("STATUS")).setString(cce::Pendente);
    r.field(QStringLiteral("EMISSAO")).setDateTime(AgoraEstacao());
}

void Tfrmmov_carta_correcao_cte::registroCarregado()
{
    // The input is written again from the state, since a series typed but not taken may still
    // stand there.
    edtserie->setText(QString::number(estado_->serie));
    reabrirItens();
}

QString Tfrmmov_carta_correcao_cte::recusaStatusGravado(const QString& status)
{
    // An empty status passes: there is no stored letter whose status could forbid the change.
    if (status.isEmpty() || cce::PermissoesDaCarta(status).gravar)
        return {};
    return MensagemStatusCarta(status);
}

void Tfrmmov_carta_correcao_cte::mostrarGravada()
{
    // The key is taken before anything is undone, as undoing may change what the screen shows.
    // Then the grid's open row and the header's changes are dropped and the letter is read afresh,
    // which brings in the status the companion gave it.
    const QVariant pai = paiAtual();
    const int seq = codigoDigitado();
    dbcarta_correcao_cte->cancelar();
    desfazerAlteracoes();
    carregar(pai, seq);
    focar(edtnumero->codeEdit());
}

bool Tfrmmov_carta_correcao_cte::verificarCampos()
{
    // Moves what still stands in the inputs into the record, so the checks below see what the user
    // typed last.
    dsquery->storeAll();
    const QString status = texto(QStringLiteral("STATUS"));
    // The status comes before the base's own checks: for a letter that may no longer change there
    // is no point in asking for missing fields, and its changes are undone at once.
    if (!cce::PermissoesDaCarta(status).gravar) {
        MensagemAtencao(MensagemStatusCarta(status));
        desfazerAlteracoes();
        focar(edtnumero->codeEdit());
        return false;
    }
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    if (!query1->field(QStringLiteral("EMISSAO")).asDateTime().isValid()) {
        MensagemAtencao(QStringLiteral("Emissão da CCe não Informada ou Inválida. Verifique..."));
        focar(edtemissao);
        return false;
    }
    return true;
}

void Tfrmmov_carta_correcao_cte::antesGravar()
{
    // The letter's moment is the moment it is last stored.
    query1->field(QStringLiteral("EMISSAO")).setDateTime(AgoraEstacao());
}

QString Tfrmmov_carta_correcao_cte::referenciaLog(const QVariant& codigo) const
{
    // While deleting, the reference must describe the letter itself, as it will be gone: CT-e 31
    // in series 1 gives "CT.: 31 / 1" with moment and sequence. Otherwise it is the recipient,
    // such as "DESTINO LTDA ( 44 )".
    if (excluindo_)
        return QStringLiteral("Carta de Correção referente CT.: ") + QString::number(paiAtual().toInt())
               + QStringLiteral(" / ") + QString::number(estado_->serie) + QStringLiteral(" Emissão..: ")
               + edtemissao->text() + QStringLiteral(" Seq CCe.: ") + codigo.toString();
    return edtnome_destinatario->text().trimmed() + QStringLiteral(" ( ") + edtdestinatario->text().trimmed()
           + QStringLiteral(" )");
}

QString Tfrmmov_carta_correcao_cte::observacaoLog() const
{
    // The counterpart of referenciaLog: whichever of the two texts is not the reference goes into
    // the remark, so the log names both letter and recipient.
    if (excluindo_)
        return edtnome_destinatario->text().trimmed() + QStringLiteral(" ( ") + edtdestinatario->text().trimmed()
               + QStringLiteral(" )");
    return QStringLiteral("Série.: ") + QString::number(estado_->serie) + QStringLiteral("; Número CT.: ")
           + QString::number(paiAtual().toInt()) + QStringLiteral(" Carta Correção.: ") + edtseq->text().trimmed();
}

void Tfrmmov_carta_correcao_cte::aposGravar(const QVariant& codigo)
{
    Q_UNUSED(codigo);
    // "Gravar" (its button or F10) goes on to the sending; a grid's entry does not.
    if (origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key)
        enviar(true);
}

bool Tfrmmov_carta_correcao_cte::podeExcluir()
{
    const QString status = texto(QStringLiteral("STATUS"));
    // The permission to delete is separate from the one to save, so the two checks each ask for
    // their own.
    if (!cce::PermissoesDaCarta(status).excluir) {
        MensagemAtencao(QStringLiteral("Carta de Correção ") + status
                        + QStringLiteral(". Impossível excluir a referida Carta de Correção."));
        desfazerAlteracoes();
        focar(edtseq);
        return false;
    }
    // Set only once the deletion is allowed; it turns the log texts to their deletion form until
    // aoLimpar takes it back.
    excluindo_ = true;
    return true;
}

void Tfrmmov_carta_correcao_cte::excluirDetalhes(db::Transaction& tr)
{
    // The items go with their letter, in the delete's one transaction.
    db::Query q(tr, QStringLiteral("DELETE FROM IT_CARTA_CORRECAO_CTE WHERE EMPRESA = :E AND SERIE = :S AND "
                                   "NUMERO = :N AND SEQ = :Q"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("S"), estado_->serie);
    q.setInt(QStringLiteral("N"), paiAtual().toInt());
    q.setInt(QStringLiteral("Q"), codigoDigitado());
    q.execute();
}

// ---------------------------------------------------------------- companion

void Tfrmmov_carta_correcao_cte::enviar(bool depoisDeGravar)
{
    // Number and sequence are read once at the start, so the checks, the status query and the
    // companion's arguments concern one and the same letter.
    const int numero = paiAtual().toInt(), seq = codigoDigitado();
    if (contarItens() == 0) {
        MensagemAtencao(QStringLiteral("Campo de Correção da CC-e não informado. Verifique..."));
        // After a save the next letter takes the focus.
        if (!depoisDeGravar)
            QTimer::singleShot(0, dbcarta_correcao_cte, [g = dbcarta_correcao_cte] { FocarNaPagina(g); });
        return;
    }
    // The status as stored now: the companion may have sent the letter since it was read.
    db::Query q(*trquery1, QStringLiteral("SELECT STATUS, IDENTIFICACAO_XML FROM CARTA_CORRECAO_CTE WHERE EMPRESA = :E "
                                          "AND SERIE = :S AND NUMERO = :N AND SEQ = :Q"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("S"), estado_->serie);
    q.setInt(QStringLiteral("N"), numero);
    q.setInt(QStringLiteral("Q"), seq);
    q.open();
    // A letter that is not stored gives an empty status, which differs from Pendente and takes the
    // same way out as one already sent.
    const QString status = q.isEmpty() ? QString() : q.field(0).asString().trimmed();
    if (status != cce::Pendente) {
        // The message is built from the company's XML folder and the letter's stored
        // identification, empty when there is no such letter.
        MensagemAtencao(cce::MensagemCartaEnviada(ParsisEmpresaAtual().texto(parsis::Coluna::ENDERECO_SALVAR_XML_NFE),
                                                  q.isEmpty() ? QString() : q.field(1).asString()));
        limpar();
        focar(edtseq);
        return;
    }
    // Asked after the checks, so the user confirms only what can be sent; with a refusal the
    // letter stays stored as Pendente and can be sent later by the button.
    if (!Confirmar(QStringLiteral("Desejas Gerar e Enviar a Carta de Correção do Conhecimento de Transporte ?")))
        return;
    // The companion gets the letter by its key and not by its content, for example company, 1, 31
    // and 1 for the first letter of CT-e 31. What it reads is the stored letter, hence the save
    // beforehand; the new status is written by the companion in its own time.
    IniciarProgramaCompanheiro(ProgramaCTe,
                               {QStringLiteral("Enviar_XML_CC"), QString::number(EmpresaAtual),
                                QString::number(estado_->serie), QString::number(numero), QString::number(seq)},
                               MensagemCompanheiroAusente);
}

void Tfrmmov_carta_correcao_cte::imprimir()
{
    // The same key in the same order as for the sending, under another operation word, so both
    // calls have to change together if the key ever does.
    IniciarProgramaCompanheiro(ProgramaCTe,
                               {QStringLiteral("Imprimir_XML_CC"), QString::number(EmpresaAtual),
                                QString::number(estado_->serie), QString::number(paiAtual().toInt()),
                                QString::number(codigoDigitado())},
                               MensagemCompanheiroAusente);
}
