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
    d.textoPesquisaDescricao = false;
    d.rotuloCodigoObrigatorio = QStringLiteral("Nº Lote");
    d.abreComConsulta = false;
    d.campos = {QStringLiteral("PRODUTO"),         QStringLiteral("REFERENCIA"),     QStringLiteral("EMISSAO"),
                QStringLiteral("PREVISAO_ENTREGA"), QStringLiteral("QUANTIDADE"),     QStringLiteral("EMPENHADA"),
                QStringLiteral("FATURADO"),        QStringLiteral("ENCERRADO"),      QStringLiteral("NUMERO_INICIAL"),
                QStringLiteral("NUMERO_FINAL"),    QStringLiteral("OBSERVACAO")};
    d.padroes = {{QStringLiteral("ENCERRADO"), QStringLiteral("1")},
                 {QStringLiteral("EMPENHADA"), 0},
                 {QStringLiteral("FATURADO"), 0}};
    return d;
}

CadastroCodigo produtoProgramacaoLote()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("PRODUTO");
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QStringLiteral("DESCRICAO");
    c.classeConsulta = QStringLiteral("Tfrmcons_produto");
    c.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    c.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    c.classeCadastro = QStringLiteral("Tfrmcad_produto");
    return c;
}

QDate dataDoCampoLote(const ui::DataLineEdit* campo)
{
    return QDate::fromString(campo->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

Tfrmmov_programacao_lote::Tfrmmov_programacao_lote(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_programacao_lote"), QStringLiteral("Programação de Lote..."),
                       declaracaoProgramacaoLote(), parent)
{
    CampoReferencia produto;
    produto.cadastro = produtoProgramacaoLote();
    produto.coluna = QStringLiteral("PRODUTO");
    produto.rotulo = QStringLiteral("Produto");
    produto.aoSair = [this](const QVariant& c) { aplicarProduto(c); };
    produto.aoEscolher = [this](const QVariant& c) { aplicarProduto(c); };
    edtproduto = adicionarReferencia(produto);
    edtreferencia = adicionarTexto(QStringLiteral("Referência"), QStringLiteral("REFERENCIA"));
    edtreferencia->setObjectName(QStringLiteral("edtreferencia"));
    edtreferencia->setReadOnly(true);
    edtreferencia->setFocusPolicy(Qt::NoFocus);

    const auto numero = [this](const char* rotulo, const char* coluna, const char* nome) {
        ui::DataLineEdit* e = adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna));
        e->setObjectName(QString::fromLatin1(nome));
        e->setDisplayFormat(QStringLiteral(",0"));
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

    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"));
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    edtprevisao_entrega = adicionarTexto(QStringLiteral("Previsão Entrega"), QStringLiteral("PREVISAO_ENTREGA"));
    edtprevisao_entrega->setObjectName(QStringLiteral("edtprevisao_entrega"));
    for (ui::DataLineEdit* e : {edtemissao, edtprevisao_entrega}) {
        e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        e->setMaximumWidth(90);
    }
    edtemissao->installEventFilter(this);
    juntarNaLinha(edtemissao, edtprevisao_entrega);

    edtnumero_inicial = numero("Nº Inicial", "NUMERO_INICIAL", "edtnumero_inicial");
    edtnumero_final = numero("Nº Final", "NUMERO_FINAL", "edtnumero_final");
    juntarNaLinha(edtnumero_inicial, edtnumero_final);
    cbencerrado = adicionarMarcador(QStringLiteral("Encerrado"), QStringLiteral("ENCERRADO"));
    cbencerrado->setObjectName(QStringLiteral("cbencerrado"));
    meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    montar();
    resize(720, 460);
}

void Tfrmmov_programacao_lote::aplicarProduto(const QVariant& codigo)
{
    if (!query1->isActive())
        return;
    db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO FROM PRODUTO "
                                          "WHERE EMPRESA = :E AND CADASTRO = :P"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("P"), codigo.toInt());
    q.open();
    if (!query1->isEditing())
        query1->edit();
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

void Tfrmmov_programacao_lote::registroCarregado()
{
    const bool novo = query1->state() == db::DatasetState::Insert;
    referenciaGravada_ = novo ? QString() : query1->field(QStringLiteral("REFERENCIA")).asString().trimmed();
}

bool Tfrmmov_programacao_lote::verificarCampos()
{
    const auto parar = [](QWidget* campo, const QString& mensagem) {
        if (!mensagem.isEmpty())
            MensagemAtencao(mensagem);
        FocarNaPagina(campo);
        return false;
    };
    if (CampoTextoObrigatorio(query1->field(QStringLiteral("PRODUTO")).asString(), QStringLiteral("Produto do Lote")))
        return parar(edtproduto->codeEdit(), {});
    if (!dataDoCampoLote(edtemissao).isValid())
        return parar(edtemissao, QStringLiteral("Data de Emissão não Informada ou Inválida. Verifique..."));
    if (!dataDoCampoLote(edtprevisao_entrega).isValid())
        return parar(edtprevisao_entrega, QStringLiteral("Previsão da Entrega não Informada ou Inválida. Verifique..."));
    if (CampoValorObrigatorio(QStringLiteral("Quantidade do Lote"), query1->field(QStringLiteral("QUANTIDADE")).asDouble()))
        return parar(edtquantidade, {});
    // The lot's pieces are numbered within its reference.
    if (!referenciaGravada_.isEmpty() &&
        query1->field(QStringLiteral("REFERENCIA")).asString().trimmed() != referenciaGravada_)
        return parar(edtproduto->codeEdit(), QStringLiteral("Impossível alterar a Referência do Produto. Verifique..."));
    return TfrmCadastroBase::verificarCampos();
}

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

bool Tfrmmov_programacao_lote::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtemissao && evento->type() == QEvent::FocusIn && query1->isActive() &&
        !dataDoCampoLote(edtemissao).isValid()) {
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("EMISSAO")).setValue(QDateTime(HojeEstacao(), QTime()));
    }
    return TfrmCadastroBase::eventFilter(objeto, evento);
}
