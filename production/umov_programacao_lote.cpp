/*
 * Edits one row of LOTE and gives it a range of piece numbers within its reference. Loading a row
 * takes a snapshot of its stored values; choosing a product fills in the reference, and leaving
 * the quantity proposes a range from the reference's counters. Before a save, verificarCampos
 * checks the fields, then locks the counters and the lot, and settles the range under those locks.
 * The aposEscrever callback then writes commitments, counters and drawings. Everything runs on
 * trquery1, so the locks taken by the check cover the writes that follow, and an edit has to reach
 * query1's fields before it counts.
 */
#include "production/umov_programacao_lote.h"

#include "frames/cadastros.h"
#include "platform/db/query.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"

#include <QDate>
#include <QEvent>

namespace {

DeclaracaoCadastro declaracaoProgramacaoLote()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("LOTE");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("REFERENCIA");
    d.classeConsulta = QStringLiteral("Tfrmcons_lote_producao");
    d.indiceNome = QStringLiteral("IDXREFERENCIA_LOTE");
    d.rotuloCodigoObrigatorio = QStringLiteral("Nº Lote");
    d.abreComConsulta = false;
    // These nine columns appear again, with EMPRESA and NUMERO, in the refresh SQL set at the end
    // of the constructor. A column added here has to be added there too, or the save will not
    // compare it with the stored row.
    d.campos = {QStringLiteral("PRODUTO"),        QStringLiteral("REFERENCIA"),   QStringLiteral("EMISSAO"),
                QStringLiteral("PREVISAO_ENTREGA"), QStringLiteral("QUANTIDADE"),  QStringLiteral("ENCERRADO"),
                QStringLiteral("NUMERO_INICIAL"),  QStringLiteral("NUMERO_FINAL"), QStringLiteral("OBSERVACAO")};
    // What sales documents committed and invoiced is theirs: the save writes
    // only the commitments the user changed, as a difference.
    d.camposLeitura = {QStringLiteral("EMPENHADA"), QStringLiteral("FATURADO")};
    // EMPENHADA and FATURADO start at 0 although the save of the row leaves them out: for a new
    // lot the aposEscrever callback stores them with an UPDATE of its own.
    d.padroes = {{QStringLiteral("ENCERRADO"), QStringLiteral("1")},
                 {QStringLiteral("EMPENHADA"), 0},
                 {QStringLiteral("FATURADO"), 0}};
    d.mensagemRegistroBloqueado =
        QStringLiteral("O Registro esta sendo utilizado por outro usuário. Aguarde a Liberação...");
    return d;
}

CadastroCodigo produtoProgramacaoLote()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("PRODUTO");
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QStringLiteral("DESCRICAO");
    c.classeConsulta = QStringLiteral("Tfrmcons_produto_programacao_lote");
    c.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    c.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    c.classeCadastro = QStringLiteral("Tfrmcad_produto");
    return c;
}

// The text has to be a complete dd/MM/yyyy date. A half-filled mask or a day such as 31/02/2024
// gives an invalid QDate, which the callers test with isValid().
QDate dataDoCampoLote(const ui::DataLineEdit* campo)
{
    return QDate::fromString(campo->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// A null counts as 0 and decimals are cut, not rounded: 12.9 becomes 12 pieces.
int inteiroDe(const db::Field& f)
{
    return f.isNull() ? 0 : static_cast<int>(f.asDouble());
}

} // namespace

Tfrmmov_programacao_lote::Tfrmmov_programacao_lote(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_programacao_lote"), QStringLiteral("Programação de Lote..."),
                       declaracaoProgramacaoLote(), parent)
{
    lbCadastro->setText(QStringLiteral("Nº Lote"));
    CampoReferencia produto;
    produto.cadastro = produtoProgramacaoLote();
    produto.coluna = QStringLiteral("PRODUTO");
    produto.rotulo = QStringLiteral("Produto");
    // Typing a code and picking one from the lookup take the same path, so both pass the checks of
    // aplicarProduto.
    produto.aoSair = [this](const QVariant& c) { aplicarProduto(c); };
    produto.aoEscolher = [this](const QVariant& c) { aplicarProduto(c); };
    edtproduto = adicionarReferencia(produto);
    edtproduto->setObjectName(QStringLiteral("edtproduto"));
    edtreferencia = adicionarTexto(QStringLiteral("Referência"), QStringLiteral("REFERENCIA"));
    edtreferencia->setObjectName(QStringLiteral("edtreferencia"));
    // The reference comes from the product by way of aplicarProduto, so the user can neither type
    // it nor tab into it.
    edtreferencia->setReadOnly(true);
    edtreferencia->setFocusPolicy(Qt::NoFocus);

    // Labels go through fromUtf8 because texts such as "Nº Inicial" are not plain ASCII; column
    // and object names are, so fromLatin1 is enough for them.
    const auto numero = [this](const char* rotulo, const char* coluna, const char* nome) {
        ui::DataLineEdit* e = adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna));
        e->setObjectName(QString::fromLatin1(nome));
        e->setDisplayFormat(QStringLiteral("0.00"));
        e->setMaximumWidth(110);
        return e;
    };
    edtquantidade = numero("Quantidade", "QUANTIDADE", "edtquantidade");
    edtempenhada = numero("Empenhada", "EMPENHADA", "edtempenhada");
    edtfaturado = numero("Faturado", "FATURADO", "edtfaturado");
    edtfaturado->setReadOnly(true);
    edtfaturado->setFocusPolicy(Qt::NoFocus);
    juntarNaLinha(edtquantidade, edtempenhada);
    juntarNaLinha(edtquantidade, edtfaturado);
    connect(edtquantidade, &ui::DataLineEdit::left, this, [this] { saiuQuantidade(); });

    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"));
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    edtprevisao_entrega = adicionarTexto(QStringLiteral("Previsão Entrega"), QStringLiteral("PREVISAO_ENTREGA"));
    edtprevisao_entrega->setObjectName(QStringLiteral("edtprevisao_entrega"));
    for (ui::DataLineEdit* e : {edtemissao, edtprevisao_entrega}) {
        e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        e->setMaximumWidth(90);
    }
    // Lets eventFilter see the focus reaching this field, where it offers today's date.
    edtemissao->installEventFilter(this);
    juntarNaLinha(edtemissao, edtprevisao_entrega);

    edtnumero_inicial = numero("Nº Inicial", "NUMERO_INICIAL", "edtnumero_inicial");
    edtnumero_final = numero("Nº Final", "NUMERO_FINAL", "edtnumero_final");
    juntarNaLinha(edtnumero_inicial, edtnumero_final);
    cbencerrado = adicionarMarcador(QStringLiteral("Encerrado"), QStringLiteral("ENCERRADO"));
    cbencerrado->setObjectName(QStringLiteral("cbencerrado"));
    meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setCharCase(ui::CharCase::Upper);

    // Written with the lot, in its step: the commitments typed, the
    // reference's counters and the drawing list.
    query1->aposEscrever = [this](bool inserindo) {
        const int numero = query1->field(QStringLiteral("NUMERO")).asInt();
        const int empenhada = inteiroDe(query1->field(QStringLiteral("EMPENHADA")));
        // The insert left EMPENHADA out, so the typed value is stored whole here. A new lot has no
        // earlier commitments to add to.
        if (inserindo) {
            db::Query q(*trquery1, QStringLiteral("UPDATE LOTE SET EMPENHADA = :EMPENHADA, FATURADO = 0 "
                                                  "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
            q.setInt(QStringLiteral("EMPENHADA"), empenhada);
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), numero);
            q.execute();
        } else {
            // Passes on only what the user changed. Loaded as 10 and typed as 15, it gives 5; if
            // sales documents raised the stored value to 12 meanwhile, the lot ends at 17 and
            // their 2 pieces are kept.
            AjustarEmpenhadaLote(*trquery1, EmpresaAtual, numero, empenhada - empenhadaCarregada_);
        }
        const QString referencia = query1->field(QStringLiteral("REFERENCIA")).asString().trimmed();
        AtualizarContadoresLote(*trquery1, EmpresaAtual, numero, ultimoLoteCarregado_, referencia,
                                inteiroDe(query1->field(QStringLiteral("NUMERO_FINAL"))));
        // This callable may be empty. When set, it receives the name of the step just done, and an
        // exception from it leaves the callback before the drawings are listed.
        if (FalhaGravacaoLote)
            FalhaGravacaoLote("contadores");
        ListarDesenhosLote(*trquery1, EmpresaAtual, numero, referencia);
        if (FalhaGravacaoLote)
            FalhaGravacaoLote("desenhos");
    };
    montar();
    // What the save compares with the stored row before writing it: the
    // columns it writes, so commitments made meanwhile are no change.
    query1->setRefreshSql(QStringLiteral(
        "SELECT EMPRESA, NUMERO, PRODUTO, REFERENCIA, EMISSAO, PREVISAO_ENTREGA, QUANTIDADE, ENCERRADO, "
        "NUMERO_INICIAL, NUMERO_FINAL, OBSERVACAO FROM LOTE WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO"));
    resize(720, 460);
}

// Accepts a product only when TIPO_PRODUTO is "2" and INATIVO is "1", and then copies its
// reference into the lot. Otherwise product, reference and description are cleared, which leaves
// the required-product check of verificarCampos to stop a save. A code that is not found is
// cleared without a message.
void Tfrmmov_programacao_lote::aplicarProduto(const QVariant& codigo)
{
    if (!query1->isActive())
        return;
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO FROM PRODUTO "
                                          "WHERE EMPRESA = :E AND CADASTRO = :P"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("P"), codigo.toInt());
    q.open();
    // Both outcomes below write fields, so the record must be in edit state before either of them.
    if (!query1->isEditing())
        query1->edit();
    // Fields are read by their place in the SELECT: 1 is REFERENCIA, 2 is TIPO_PRODUTO, 3 is
    // INATIVO. Here "1" in INATIVO marks a product in use, in spite of the column's name.
    if (!q.isEmpty() && q.field(2).asString() == QLatin1String("2") && q.field(3).asString() == QLatin1String("1")) {
        query1->field(QStringLiteral("REFERENCIA")).setValue(q.field(1).asString());
        return;
    }
    if (!q.isEmpty())
        MensagemAtencao(q.field(2).asString() == QLatin1String("1")
                            ? QStringLiteral("O Item  ") + q.field(0).asString() +
                                  QStringLiteral("\restá configurado somente como Material. Para utilizá-lo, configure-o "
                                                 "para Produto.")
                            : QStringLiteral("O Item  ") + q.field(0).asString() + QStringLiteral("  está inativo."));
    query1->field(QStringLiteral("PRODUTO")).setNull();
    query1->field(QStringLiteral("REFERENCIA")).setNull();
    edtproduto->setDescriptionText(QString());
}

// Takes the values that later steps compare with: the reference that may not change, the
// commitments from which the difference is counted, and the counter's last lot. For a new lot they
// are empty or 0, so its whole typed commitment counts as the change.
void Tfrmmov_programacao_lote::registroCarregado()
{
    const bool novo = query1->state() == db::DatasetState::Insert;
    // A proposal left from the previous record could equal this one's range by chance, and the
    // save would then replace a range nobody proposed here.
    proposta_.reset();
    referenciaGravada_ = novo ? QString() : query1->field(QStringLiteral("REFERENCIA")).asString().trimmed();
    quantidadeGravada_ = novo ? 0 : inteiroDe(query1->field(QStringLiteral("QUANTIDADE")));
    empenhadaCarregada_ = novo ? 0 : inteiroDe(query1->field(QStringLiteral("EMPENHADA")));
    ultimoLoteCarregado_ = 0;
    if (!novo && !referenciaGravada_.isEmpty()) {
        trquery1->ensureActive();
        if (const auto c = LerContadoresReferencia(*trquery1, EmpresaAtual, referenciaGravada_))
            ultimoLoteCarregado_ = c->ultimoLote;
    }
}

// Joins the values being edited with those taken at load. It reads query1's fields and not the
// screen, so callers run dsquery->storeAll() first. Both the first proposal and its renewal at the
// save use it, and so follow the same rule.
SituacaoFaixaLote Tfrmmov_programacao_lote::situacao() const
{
    SituacaoFaixaLote s;
    s.numero = codigoDigitado();
    s.ultimoLoteCarregado = ultimoLoteCarregado_;
    s.referencia = query1->field(QStringLiteral("REFERENCIA")).asString().trimmed();
    s.referenciaGravada = referenciaGravada_;
    s.quantidadeGravada = quantidadeGravada_;
    s.quantidade = inteiroDe(query1->field(QStringLiteral("QUANTIDADE")));
    return s;
}

FaixaPecas Tfrmmov_programacao_lote::faixaDigitada() const
{
    return {inteiroDe(query1->field(QStringLiteral("NUMERO_INICIAL"))),
            inteiroDe(query1->field(QStringLiteral("NUMERO_FINAL")))};
}

// Writes the range and remembers it as the proposal. Later, faixaDigitada() differing from
// proposta_ is the sign that the user typed over it: with 101 to 150 proposed and the end changed
// to 160, the save keeps 101 to 160.
void Tfrmmov_programacao_lote::gravarFaixa(const FaixaPecas& faixa)
{
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("NUMERO_INICIAL")).setInt(faixa.inicial);
    query1->field(QStringLiteral("NUMERO_FINAL")).setInt(faixa.final);
    proposta_ = faixa;
}

void Tfrmmov_programacao_lote::saiuQuantidade()
{
    if (!query1->isActive())
        return;
    // The quantity just typed must be in the field before situacao() reads it.
    dsquery->storeAll();
    const SituacaoFaixaLote s = situacao();
    trquery1->ensureActive();
    // Here the counters are read without asking for the lock, since the user may stay on the form
    // for long. The range is thus provisional until verificarCampos takes it again. With no
    // proposal returned, the fields stay as they are.
    if (const auto faixa = PropostaFaixaLote(s, LerContadoresReferencia(*trquery1, EmpresaAtual, s.referencia)))
        gravarFaixa(*faixa);
}

// Checks that need no lock come first and the locks last, so that a refusal over a plain field
// holds up no other station. Each refusal after that point rolls back before it shows its message,
// so no lock waits for the user to answer. The focus goes to the field to be corrected.
bool Tfrmmov_programacao_lote::verificarCampos()
{
    const auto parar = [](QWidget* campo, const QString& mensagem) {
        if (!mensagem.isEmpty())
            MensagemAtencao(mensagem);
        FocarNaPagina(campo);
        return false;
    };
    dsquery->storeAll();
    if (CampoTextoObrigatorio(query1->field(QStringLiteral("PRODUTO")).asString(), QStringLiteral("Produto do Lote")))
        return parar(edtproduto->codeEdit(), {});
    if (!dataDoCampoLote(edtemissao).isValid())
        return parar(edtemissao, QStringLiteral("Data de Emissão não Informada ou Inválida. Verifique..."));
    if (!dataDoCampoLote(edtprevisao_entrega).isValid())
        return parar(edtprevisao_entrega, QStringLiteral("Previsão da Entrega não Informada ou Inválida. Verifique..."));
    if (CampoValorObrigatorio(QStringLiteral("Quantidade do Lote"), query1->field(QStringLiteral("QUANTIDADE")).asDouble()))
        return parar(edtquantidade, {});
    trquery1->ensureActive();
    {
        db::Query p(*trquery1, QStringLiteral("SELECT GERA_PROGRAMACAO_LOTE FROM PRODUTO "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        p.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        p.setInt(QStringLiteral("CADASTRO"), query1->field(QStringLiteral("PRODUTO")).asInt());
        p.open();
        // A product that is missing is refused in the same way as one whose GERA_PROGRAMACAO_LOTE
        // is not "2".
        if (p.eof() || p.field(0).asString() != QLatin1String("2"))
            return parar(edtproduto->codeEdit(),
                         QStringLiteral("O Produto ") + edtproduto->descriptionText().trimmed() + QStringLiteral(" ( ") +
                             query1->field(QStringLiteral("PRODUTO")).asString() + QStringLiteral(" ) ") +
                             QStringLiteral(" não gera Programação em Lote. Verifique..."));
    }
    // The lot's pieces are numbered within its reference.
    const QString referencia = query1->field(QStringLiteral("REFERENCIA")).asString().trimmed();
    // A stored lot may change to another product with the same reference, but not to another
    // reference. A new lot has an empty referenciaGravada_ and passes.
    if (!referenciaGravada_.isEmpty() && referencia != referenciaGravada_)
        return parar(edtproduto->codeEdit(), QStringLiteral("Impossível alterar a Referência do Produto. Verifique..."));
    if (!TfrmCadastroBase::verificarCampos())
        return false;

    // The reference stays locked until the save commits: a range proposed
    // and not typed over is taken again from its counters as they are now,
    // so two stations never give out the same pieces.
    std::optional<ContadoresReferencia> contadores;
    try {
        contadores = LerContadoresReferencia(*trquery1, EmpresaAtual, referencia, true);
    } catch (const db::Error& e) {
        // Only a lock held by someone else becomes a message; other database errors go on to the
        // caller.
        if (!e.isLockConflict())
            throw;
        trquery1->rollbackRetaining();
        return parar(edtproduto->codeEdit(),
                     QStringLiteral("O Registro esta sendo utilizado por outro usuário. Aguarde a Liberação..."));
    }
    // The lot keeps room for the pieces sales documents committed and
    // invoiced, read under a lock held until the save commits, so that none
    // is committed meanwhile past the quantity stored.
    const bool novo = query1->state() == db::DatasetState::Insert;
    {
        int empenhada = inteiroDe(query1->field(QStringLiteral("EMPENHADA"))), faturado = 0;
        // A new lot has no row to lock, so the typed commitments are compared as they are, with
        // nothing invoiced.
        if (!novo) {
            db::Query l(*trquery1, QStringLiteral("SELECT EMPENHADA, FATURADO FROM LOTE WHERE EMPRESA = :EMPRESA AND "
                                                  "NUMERO = :NUMERO FOR UPDATE WITH LOCK"));
            l.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            l.setInt(QStringLiteral("NUMERO"), codigoDigitado());
            try {
                l.open();
            } catch (const db::Error& e) {
                if (!e.isLockConflict())
                    throw;
                trquery1->rollbackRetaining();
                return parar(edtquantidade,
                             QStringLiteral("O Registro esta sendo utilizado por outro usuário. Aguarde a Liberação..."));
            }
            if (!l.isEmpty()) {
                // Works out the total that the save will leave: loaded 10, typed 15 and now stored
                // 12 give 15 + 12 - 10 = 17. This has to agree with the difference passed to
                // AjustarEmpenhadaLote, or the check would judge another figure than the one
                // written.
                empenhada += inteiroDe(l.field(0)) - empenhadaCarregada_;
                faturado = inteiroDe(l.field(1));
            }
        }
        if (const QString recusa =
                RecusaQuantidadeLote(inteiroDe(query1->field(QStringLiteral("QUANTIDADE"))), empenhada, faturado);
            !recusa.isEmpty()) {
            trquery1->rollbackRetaining();
            return parar(edtquantidade, recusa);
        }
    }
    // Only an untouched proposal is renewed, now from the counters read under the lock. If another
    // station took those numbers since the quantity was left, this lot moves to a new range.
    if (proposta_ && faixaDigitada() == *proposta_)
        if (const auto faixa = PropostaFaixaLote(situacao(), contadores))
            gravarFaixa(*faixa);
    const FaixaPecas faixa = faixaDigitada();
    // A stored lot passes its own number, as its stored range would otherwise count as taken by
    // another lot; a new one passes 0. The check covers typed ranges as well as renewed ones.
    if (const auto outro = LoteComFaixa(*trquery1, EmpresaAtual, referencia, novo ? 0 : codigoDigitado(), faixa)) {
        trquery1->rollbackRetaining();
        return parar(edtnumero_inicial, MensagemFaixaOcupada(faixa, *outro));
    }
    // Returns with the transaction open and the locks still held; a commit or rollback between
    // here and the write would give them up.
    return true;
}

// Looks at the commitments as loaded, so typing 0 in Empenhada without saving does not open the
// way to a deletion.
bool Tfrmmov_programacao_lote::podeExcluir()
{
    // Pieces committed to or invoiced on sales documents keep their lot.
    if (empenhadaCarregada_ > 0 || inteiroDe(query1->field(QStringLiteral("FATURADO"))) > 0) {
        MensagemAtencao(QStringLiteral("Exclusão não permitida. O Lote possui peças empenhadas ou faturadas. Verifique..."));
        return false;
    }
    return true;
}

// Both steps run in the transaction received, so they stand or fall with the deletion of the lot.
// Number and reference are read from query1, which must still be on that lot.
void Tfrmmov_programacao_lote::excluirDetalhes(db::Transaction& tr)
{
    const int numero = query1->field(QStringLiteral("NUMERO")).asInt();
    db::Query q(tr, QStringLiteral("DELETE FROM IT_LOTE_DESENHO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.execute();
    RecuarContadoresLote(tr, EmpresaAtual, numero, query1->field(QStringLiteral("REFERENCIA")).asString().trimmed());
}

// Gives a text such as "ABC ( 12 )", the reference and then the lot's number.
QString Tfrmmov_programacao_lote::referenciaLog(const QVariant& codigo) const
{
    return query1->field(QStringLiteral("REFERENCIA")).asString().trimmed() + QStringLiteral(" ( ") + codigo.toString() +
           QStringLiteral(" )");
}

QString Tfrmmov_programacao_lote::observacaoLog() const
{
    return edtproduto->descriptionText().trimmed() + QStringLiteral(" ( ") +
           query1->field(QStringLiteral("PRODUTO")).asString() + QStringLiteral(" )");
}

QString Tfrmmov_programacao_lote::textoPesquisaPropria() const
{
    // The lot lookup starts from the lot's reference.
    return query1->isActive() ? query1->field(QStringLiteral("REFERENCIA")).asString().trimmed() : QString();
}

bool Tfrmmov_programacao_lote::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtemissao && evento->type() == QEvent::FocusIn && query1->isActive() &&
        !dataDoCampoLote(edtemissao).isValid()) {
        if (!query1->isEditing())
            query1->edit();
        // Only a missing or invalid date is replaced, so a valid one survives a visit to the
        // field. The null QTime makes the value midnight of the station's day.
        query1->field(QStringLiteral("EMISSAO")).setValue(QDateTime(HojeEstacao(), QTime()));
    }
    // The event still goes on to the base class, so the field takes the focus as usual.
    return TfrmCadastroBase::eventFilter(objeto, evento);
}
