/*
 * Shows one title with its occurrences, lets the user add, change or delete them, and edits the
 * title's own remark. carregar() reads the title into titulo_, fills header and grid, and ends in
 * novaOcorrencia(), so a reload leaves a blank editor row. item_ tells what that row holds: 0 for
 * a new occurrence, otherwise the item number of the grid row loaded by editarOcorrencia().
 * editorLido_ is the snapshot that decides whether something typed is still unsaved; clicking
 * another row, saving and closing consult it before moving on.
 */
#include "receivables/umov_contas_receber_ocorrencia_titulo.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "receivables/campos_receber.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Uses the same pattern that the editor's dates are parsed with, so a date written here can be
// read back.
QString dataOcorrencia(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

struct TipoOcorrencia {
    QString descricao;
    // Above zero, gravarOcorrencia offers this status for the title; otherwise no status question
    // is asked.
    int situacao = 0;
    QString descricaoSituacao;
    bool retiraBanco = false;
};

// Looks the kind up in the current company and returns nullopt when the code has no row. The
// status comes through a left join, so a kind with no status is still found, with an empty status
// description.
std::optional<TipoOcorrencia> lerTipoOcorrencia(int codigo)
{
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT O.DESCRICAO, O.SITUACAO_TITULO, S.DESCRICAO DESCRICAO_SITUACAO, "
                                   "O.RETIRA_TITULO_BANCO FROM OCORRENCIA_TITULO O LEFT JOIN SITUACAO_TITULO S ON "
                                   "S.EMPRESA = O.EMPRESA AND S.CADASTRO = O.SITUACAO_TITULO WHERE O.EMPRESA = "
                                   ":EMPRESA AND O.CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo);
    q.open();
    std::optional<TipoOcorrencia> r;
    if (!q.isEmpty()) {
        auto s = [&](int i) { return q.field(i).asString(); };
        // Only the stored text "2" counts as withdrawing the title from the bank; a null or
        // another value does not.
        r = TipoOcorrencia{s(0), q.field(1).asInt(), s(2), s(3) == QLatin1String("2")};
    }
    tr.commit();
    return r;
}

} // namespace

Tfrmmov_contas_receber_ocorrencia_titulo::Tfrmmov_contas_receber_ocorrencia_titulo(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_receber_ocorrencia_titulo"), parent)
{
    setObjectName(QStringLiteral("frmmov_contas_receber_ocorrencia_titulo"));
    setWindowTitle(QStringLiteral("Ocorrências do Título do Cliente..."));
    auto* layout = new QVBoxLayout(this);
    auto* cab = new QGridLayout();
    CabecalhoReceber cabecalho(this, cab, 6);
    auto campo = [&](const QString& rotulo, const QString& nome, int largura = 1) {
        return cabecalho.campo(rotulo, nome, largura);
    };
    CamposChaveTituloNoCabecalho(cabecalho, camposChave());
    edtnome_cliente = campo(QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("edtnome_cliente"), 3);
    edtendereco = campo(QStringLiteral("Endereço"), QStringLiteral("edtendereco"), 3);
    edtcidade = campo(QStringLiteral("Cidade"), QStringLiteral("edtcidade"), 2);
    edtnome_vendedor = campo(QStringLiteral("Razão Social / Nome do Representante"), QStringLiteral("edtnome_vendedor"), 3);
    edtnome_banco = campo(QStringLiteral("Nome do Banco"), QStringLiteral("edtnome_banco"), 2);
    edtsituacao = campo(QStringLiteral("Situação do Título"), QStringLiteral("edtsituacao"), 2);
    edtvalor_titulo = campo(QStringLiteral("Valor Título"), QStringLiteral("edtvalor_titulo"));
    edtdespesa = campo(QStringLiteral("Despesa"), QStringLiteral("edtdespesa"));
    edtsaldo = campo(QStringLiteral("Saldo Título"), QStringLiteral("edtsaldo"));
    edtvalor_recebido = campo(QStringLiteral("Valor Recto"), QStringLiteral("edtvalor_recebido"));
    layout->addLayout(cab);
    auto* obs = new QHBoxLayout();
    obs->addWidget(new QLabel(QStringLiteral("Obs.:"), this));
    edtobservacao_titulo = new QLineEdit(this);
    edtobservacao_titulo->setObjectName(QStringLiteral("edtobservacao_titulo"));
    edtobservacao_titulo->setMaxLength(100);
    obs->addWidget(edtobservacao_titulo, 1);
    layout->addLayout(obs);

    RxDBGrid1 = GradeLeituraReceber(this, this, QStringLiteral("RxDBGrid1"),
                                    {QStringLiteral("Item"), QStringLiteral("Data"), QStringLiteral("Valor"),
                                     QStringLiteral("Código"), QStringLiteral("Descrição da Ocorrência do Título"),
                                     QStringLiteral("Observação")},
                                    {0, 0, 0, 0, 280, 280});
    // Leaving the row being typed stores it first, as the grid does.
    connect(RxDBGrid1, &QTableWidget::cellClicked, this, [this](int r, int) {
        // A successful store reloads the grid before editarOcorrencia runs, so r is checked there
        // against the new row count. A refused store ends the click without loading the other row.
        if (ocorrenciaPendente() && !gravarOcorrencia())
            return;
        editarOcorrencia(r);
    });
    layout->addWidget(RxDBGrid1, 1);

    auto* editor = new QHBoxLayout();
    auto entrada = [&](const QString& rotulo, const QString& nome, int largura) {
        return CampoEmLinhaReceber(this, editor, rotulo, nome, largura);
    };
    edtdata = entrada(QStringLiteral("Data"), QStringLiteral("edtdata"), 95);
    edtdata->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvalor = entrada(QStringLiteral("Valor"), QStringLiteral("edtvalor"), 110);
    edtvalor->setAlignment(Qt::AlignRight);
    ui::takesTypedNumber(edtvalor, QStringLiteral("Valor"));
    edtcodigo = entrada(QStringLiteral("Código"), QStringLiteral("edtcodigo"), 70);
    edtdescricao = entrada(QStringLiteral("Descrição da Ocorrência do Título"), QStringLiteral("edtdescricao"), 300);
    edtdescricao->setReadOnly(true);
    edtdescricao->setFocusPolicy(Qt::NoFocus);
    edtobservacao = entrada(QStringLiteral("Observação"), QStringLiteral("edtobservacao"), 320);
    edtobservacao->setMaxLength(50);
    editor->addStretch();
    layout->addLayout(editor);
    connect(edtdata, &QLineEdit::editingFinished, this, &Tfrmmov_contas_receber_ocorrencia_titulo::saiuData);
    connect(edtcodigo, &QLineEdit::editingFinished, this, &Tfrmmov_contas_receber_ocorrencia_titulo::saiuCodigo);
    for (QLineEdit* e : {edtobservacao, edtobservacao_titulo})
        MaiusculasAoDigitar(e);

    auto* botoes = new QHBoxLayout();
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("&Gravar"), QStringLiteral("btnGravar")},
                                      {QStringLiteral("&Excluir"), QStringLiteral("btnExcluir")},
                                      {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("&Sair"), QStringLiteral("btnSair")}});
    // These indexes follow the order of the captions listed above, so a button inserted there
    // shifts them.
    btnGravar = lista[0];
    btnExcluir = lista[1];
    btnlimpar = lista[2];
    btnSair = lista[3];
    botoes->addStretch();
    layout->addLayout(botoes);
    // The save leaves the field being typed in first: what it refuses stops the save.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { gravar(); }, btnGravar, 0, false, true});
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrmmov_contas_receber_ocorrencia_titulo::excluir);
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_contas_receber_ocorrencia_titulo::novaOcorrencia);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // The customer is passed as a lambda because titulo_ is loaded only when the screen is shown,
    // after this constructor has run.
    TeclasTelaTitulo(this, [this] { excluir(); }, [this] { return titulo_.cliente; });
    // No occurrence code: the user is done with the occurrences.
    AoEnterNoCampo(this, edtcodigo, [this] {
        if (edtcodigo->text().trimmed().isEmpty())
            btnGravar->setFocus();
        else
            keys().moveFocus(true);
    });
    // Leaving the occurrence's last field stores it.
    AoEnterNoCampo(this, edtobservacao, [this] {
        // A stored occurrence leaves the editor blank, so the cursor goes back to the date for the
        // next one; after a refusal this handler does not move it.
        if (gravarOcorrencia())
            edtdata->setFocus();
    });
    resize(1000, 600);
}

// Hands out the addresses of the member pointers, not the widgets, because the constructor calls
// this before the key fields exist. carregar() passes the same set to show the key.
CamposChaveTitulo Tfrmmov_contas_receber_ocorrencia_titulo::camposChave()
{
    return {&edtdocumento, &edtnumero, &edtparcela, &edtemissao, &edtvencimento};
}

// The remark is filled here and not in carregar(), which also runs after each occurrence is stored
// or deleted. Filling it there would wipe a remark the user is still typing.
void Tfrmmov_contas_receber_ocorrencia_titulo::screenShown()
{
    carregar();
    edtobservacao_titulo->setText(titulo_.observacao);
}

int Tfrmmov_contas_receber_ocorrencia_titulo::ocorrencias() const { return RxDBGrid1->rowCount(); }

// Rereads everything shown from the key in entregue_. When the title is no longer found, titulo_
// and the fields keep their previous contents and the screen closes.
void Tfrmmov_contas_receber_ocorrencia_titulo::carregar()
{
    const ChaveTitulo chave = entregue_.chave();
    db::Transaction tr(dm->Interbase);
    const auto t = LerTitulo(tr, chave);
    if (!t) {
        tr.commit();
        // The close is queued in the event loop, so the caller, such as screenShown(), finishes
        // before the window goes away.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    titulo_ = *t;
    // Reads the names that go with the title's codes. Left joins keep the row when the title has
    // no bank, status or representative. COALESCE is needed because a null part would make the
    // whole concatenation null, and TRIM drops the spaces left by missing parts: with no BAIRRO,
    // "RUA A " becomes "RUA A".
    db::Query extra(tr, QStringLiteral("SELECT B.NOME, S.DESCRICAO, TRIM(COALESCE(C.ENDERECO, '') || ' ' || "
                                       "COALESCE(C.BAIRRO, '')), TRIM(COALESCE(C.CEP, '') || ' ' || COALESCE(C.CIDADE, "
                                       "'') || ' ' || COALESCE(C.ESTADO, '')), V.NOME FROM RECEBER R LEFT JOIN BANCO B "
                                       "ON B.CADASTRO = R.BANCO LEFT JOIN SITUACAO_TITULO S ON S.EMPRESA = R.EMPRESA "
                                       "AND S.CADASTRO = R.SITUACAO_TITULO LEFT JOIN CLIENTE C ON C.EMPRESA = "
                                       "R.EMPRESA AND C.CADASTRO = R.CLIENTE LEFT JOIN REPRESENTANTE_VENDA V ON "
                                       "V.EMPRESA = R.EMPRESA AND V.CADASTRO = R.VENDEDOR WHERE R.EMPRESA = :EMPRESA "
                                       "AND R.DOCUMENTO = :DOCUMENTO AND R.CLIENTE = :CLIENTE AND R.NUMERO = :NUMERO "
                                       "AND R.SERIE = :SERIE AND R.SEQ = :SEQ"));
    VincularChaveTitulo(extra, chave);
    extra.open();
    edtnome_banco->setText(extra.field(0).asString());
    edtsituacao->setText(extra.field(1).asString());
    edtendereco->setText(extra.field(2).asString());
    edtcidade->setText(extra.field(3).asString());
    edtnome_vendedor->setText(extra.field(4).asString());
    MostrarChaveTitulo(camposChave(), titulo_);
    edtnome_cliente->setText(titulo_.nomeCliente);
    edtvalor_titulo->setText(FormatarValorReceber(titulo_.valor));
    edtdespesa->setText(FormatarValorReceber(titulo_.valorDespesa));
    edtsaldo->setText(FormatarValorReceber(titulo_.saldo));
    edtvalor_recebido->setText(FormatarValorReceber(titulo_.valorRecebido));
    PreencherOcorrenciasReceber(tr, chave, RxDBGrid1, false);
    tr.commit();
    // The item loaded before may have changed or gone, so the editor starts again as a new
    // occurrence.
    novaOcorrencia();
}

// Sets the editor up for a new occurrence, proposing the workstation's date and a zero value.
void Tfrmmov_contas_receber_ocorrencia_titulo::novaOcorrencia()
{
    item_ = 0;
    RxDBGrid1->clearSelection();
    edtdata->setText(dataOcorrencia(HojeEstacao()));
    edtvalor->setText(os::formatNumber(0, 2, false));
    edtcodigo->clear();
    edtdescricao->clear();
    edtobservacao->clear();
    // Taken last, so that the proposed date and value do not count as something typed.
    editorLido_ = editor();
}

// Gives the editor in a comparable form: the value is parsed and formatted again, so the same
// number typed another way compares equal. The description is left out because it only follows
// from the code.
QStringList Tfrmmov_contas_receber_ocorrencia_titulo::editor() const
{
    return {edtdata->text(), os::formatNumber(os::parseNumber(edtvalor->text()), 2, false), edtcodigo->text().trimmed(),
            edtobservacao->text()};
}

// Compares the editor with its last snapshot. Changing just the date from 10/05/2024 to 11/05/2024
// is pending on a row loaded from the grid, where item_ is above 0, but not on a new one, since
// mid(1) skips the date.
bool Tfrmmov_contas_receber_ocorrencia_titulo::ocorrenciaPendente() const
{
    const QStringList agora = editor();
    if (agora == editorLido_)
        return false;
    // A new row counts once something beyond its proposed date was typed.
    return item_ > 0 || agora.mid(1) != editorLido_.mid(1);
}

// Loads a grid row for changing. The column numbers follow the grid's headings: item, date, value,
// code, description, remark.
void Tfrmmov_contas_receber_ocorrencia_titulo::editarOcorrencia(int linha)
{
    if (linha < 0 || linha >= RxDBGrid1->rowCount())
        return;
    item_ = RxDBGrid1->item(linha, 0)->text().toInt();
    edtdata->setText(RxDBGrid1->item(linha, 1)->text());
    edtvalor->setText(os::formatNumber(os::parseNumber(RxDBGrid1->item(linha, 2)->text()), 2, false));
    edtcodigo->setText(RxDBGrid1->item(linha, 3)->text());
    edtdescricao->setText(RxDBGrid1->item(linha, 4)->text());
    edtobservacao->setText(RxDBGrid1->item(linha, 5)->text());
    // Goes through editor() rather than the grid texts, so both sides of the later comparison are
    // formatted alike.
    editorLido_ = editor();
    // The typed copy of the row as loaded; gravarOcorrencia sends it with the change.
    lida_ = {QDate::fromString(edtdata->text(), QStringLiteral("dd/MM/yyyy")), os::parseNumber(edtvalor->text()),
             edtcodigo->text().trimmed().toInt(), edtobservacao->text()};
}

void Tfrmmov_contas_receber_ocorrencia_titulo::saiuData()
{
    const QString texto = edtdata->text();
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    // The issue date itself is accepted: for a title issued on 10/05/2024, 09/05/2024 is refused
    // and 10/05/2024 passes. A title without a valid issue date skips this check.
    if (d.isValid() && titulo_.emissao.isValid() && d < titulo_.emissao) {
        MensagemAtencao(QStringLiteral("Data da Ocorrência não pode ser menor que data de Emissão. Verifique"));
        edtdata->clear();
    } else if (!d.isValid() && texto.contains(QRegularExpression(QStringLiteral("\\d")))) {
        MensagemAtencao(QStringLiteral("Data não informada ou inválida. Verifique...") + texto);
        edtdata->clear();
    }
}

// Passes nullopt for a code not on file, which is how the helper learns that the code must be
// refused.
bool Tfrmmov_contas_receber_ocorrencia_titulo::saiuCodigo()
{
    const auto tipo = lerTipoOcorrencia(InteiroDigitadoReceber(edtcodigo));
    return CodigoDigitadoNoCampo(edtcodigo, edtdescricao, QStringLiteral("Ocorrência do Título"),
                                 tipo ? std::optional<QString>(tipo->descricao) : std::nullopt);
}

// Validates the editor, asks its questions, stores, and reloads the screen. The result tells the
// grid click, gravar() and screenMayClose() whether they may go on.
bool Tfrmmov_contas_receber_ocorrencia_titulo::gravarOcorrencia()
{
    const QDate data = QDate::fromString(edtdata->text(), QStringLiteral("dd/MM/yyyy"));
    // Refusing this way resets the whole editor, so the typed values are dropped and a row being
    // changed is no longer loaded.
    const auto recusar = [this](const QString& mensagem) {
        MensagemAtencao(mensagem);
        novaOcorrencia();
        return false;
    };
    if (!data.isValid())
        return recusar(QStringLiteral("Data da Ocorrência do Título não Informado. Verifique..."));
    // A kind typed that is not on file is refused where it was typed, the row kept.
    if (!SemCodigoRecusado(*this))
        return false;
    const int codigo = InteiroDigitadoReceber(edtcodigo);
    // Read again at saving time because the status and the bank flag are needed too, and the
    // screen keeps only the description.
    const auto tipo = lerTipoOcorrencia(codigo);
    if (!tipo)
        return recusar(QStringLiteral("Ocorrência do Título não Informado ou Inexistente. Verifique..."));
    PedidoOcorrencia p;
    p.item = item_;
    p.data = data;
    p.valor = os::roundMoney(ui::typedNumber(edtvalor));
    p.ocorrencia = codigo;
    p.observacao = edtobservacao->text();
    p.observacaoTitulo = edtobservacao_titulo->text();
    p.tituloLido = titulo_;
    // A new occurrence has no earlier values to send.
    if (item_ > 0)
        p.lida = lida_;
    // The questions come before the transaction.
    if (tipo->situacao > 0
        && Confirmar(QStringLiteral("Desejas alterar a Situação do Título p/ %1 ?").arg(tipo->descricaoSituacao)))
        p.novaSituacao = tipo->situacao;
    // Asked only while the title, as last loaded, is with a bank.
    if (tipo->retiraBanco && titulo_.banco > 0
        && Confirmar(QStringLiteral("Desejas retirar o Título do Banco %1 ?").arg(edtnome_banco->text())))
        p.retirarBanco = true;
    const bool gravou =
        OperarComLogReceber([&](db::Transaction& tr) { return GravarOcorrencia(tr, ChaveDe(titulo_), p); });
    // Copied before carregar() replaces titulo_, so that the title as shown can be compared with
    // the one just read.
    const Titulo lido = titulo_;
    // Runs after a failed store as well, so the editor is reset in either case.
    carregar();
    // Changed by another station since it was shown: its remark comes back too.
    if (!gravou && !TituloComoLido(titulo_, lido))
        edtobservacao_titulo->setText(titulo_.observacao);
    return gravou;
}

// Deletes the occurrence loaded in the editor, identified by item_, not whatever the grid has
// selected. With rows present but none loaded it does nothing, and the message appears only for an
// empty list.
void Tfrmmov_contas_receber_ocorrencia_titulo::excluir()
{
    if (item_ <= 0) {
        if (RxDBGrid1->rowCount() == 0)
            MensagemAtencao(QStringLiteral("Não existem Ocorrências de Títulos a serem excluídas. Verifique..."));
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas realmente excluir a Ocorrência do Título do Cliente ?")))
        return;
    OperarComLogReceber([&](db::Transaction& tr) { return ExcluirOcorrencia(tr, ChaveDe(titulo_), item_); });
    // Reloads whatever the outcome, which also sets item_ back to 0.
    carregar();
}

// Stores the pending occurrence first and the remark second. The first step reloads titulo_, so
// the remark is saved against the title as it stands after the occurrence.
void Tfrmmov_contas_receber_ocorrencia_titulo::gravar()
{
    if (ocorrenciaPendente() && !gravarOcorrencia())
        return;
    if (!GravarObservacaoReceber(titulo_, edtobservacao_titulo->text(), 0)) {
        // Changed by another station: the stored remark comes back.
        carregar();
        edtobservacao_titulo->setText(titulo_.observacao);
        return;
    }
    // Nothing is pending at this point, so screenMayClose() has no question to ask.
    close();
}

bool Tfrmmov_contas_receber_ocorrencia_titulo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == RxDBGrid1 && k->key() == Qt::Key_Delete) {
            // Ctrl+Delete is swallowed without deleting: the return below keeps it from the grid
            // as well.
            if (!(k->modifiers() & Qt::ControlModifier))
                excluir();
            return true;
        }
        if (objeto == edtcodigo && k->key() == Qt::Key_F4) {
            const QString indice = QStringLiteral("IDXDESCRICAO_OCORRENCIA_TITULO");
            if (const auto codigo =
                    PesquisarCodigoReceber(windowTitle(), indice, indice, QStringLiteral("Tfrmcons_ocorrencia_titulo"))) {
                edtcodigo->setText(QString::number(*codigo));
                // Setting the text from code does not emit editingFinished, so the check that
                // fills the description is called by hand.
                saiuCodigo();
                edtobservacao->setFocus();
            }
            // The key is consumed even when the lookup was left without a choice.
            return true;
        }
        if (objeto == edtcodigo && k->key() == Qt::Key_F3) {
            {
                // The inner block ends this object's life as soon as the form returns, before
                // TelaAtual is set to this screen's code below; without the braces its destructor
                // would run after that assignment.
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmcad_ocorrencia_titulo"), nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(formName());
            return true;
        }
        // The dot is typed as the decimal comma, so "12" followed by a dot becomes "12,";
        // consuming the key keeps the dot itself out of the field.
        if (k->text() == QLatin1String(".") && objeto == edtvalor) {
            edtvalor->insert(QStringLiteral(","));
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

// Answering no discards the typed occurrence and lets the screen close. Answering yes makes
// closing depend on the store, so a refused or failed one keeps the screen open.
bool Tfrmmov_contas_receber_ocorrencia_titulo::screenMayClose()
{
    if (!ocorrenciaPendente())
        return true;
    if (!Confirmar(QStringLiteral("A Ocorrência digitada ainda não foi gravada. Desejas gravá-la ?")))
        return true;
    return gravarOcorrencia();
}
