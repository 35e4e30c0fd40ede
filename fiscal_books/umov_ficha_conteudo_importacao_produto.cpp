#include "fiscal_books/umov_ficha_conteudo_importacao_produto.h"

#include "frames/grade_detalhe.h"

#include "fiscal_books/arquivo_fci.h"
#include "fiscal_books/regras_fci.h"
#include "frames/colunas_relatorio.h"
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>
#include <QPushButton>

namespace ficha_fci {

DeclaracaoCadastro declaracao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("FCI");
    d.chave = QStringLiteral("NUMERO");
    d.descricao.clear();
    d.campos = {QStringLiteral("DATA"),
                QStringLiteral("PRODUTO"),
                QStringLiteral("VALOR_MEDIO_VENDA"),
                QStringLiteral("VALOR_CONTEUDO_IMPORTACAO"),
                QStringLiteral("PERCENTUAL_CONTEUDO_IMPORTACAO"),
                QStringLiteral("ORIGEM"),
                QStringLiteral("NUMERO_FCI"),
                QStringLiteral("STATUS")};
    d.classeConsulta = QStringLiteral("Tfrmcons_ficha_conteudo_importacao_produto");
    d.indiceNome = QStringLiteral("IDXDATA_FCI");
    d.modoPesquisa = QStringLiteral("s");
    d.textoPesquisaDescricao = false;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    d.padroes = {{QStringLiteral("STATUS"), QStringLiteral("Pendente")}};
    d.passosSomenteNoCodigo = true;
    // Saved before printing, the sheet stays on the screen.
    d.novoRegistroSomentePeloBotao = true;
    return d;
}

CadastroCodigo produto()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("PRODUTO");
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QStringLiteral("DESCRICAO");
    c.classeConsulta = QStringLiteral("Tfrmcons_produto");
    c.indiceNome = QStringLiteral("IDXDESCRICAO_MATERIA_PRIMA");
    c.indiceAlternativo = QStringLiteral("IDXREFERENCIA_MATERIA_PRIMA");
    c.classeCadastro = QStringLiteral("Tfrmcad_produto");
    return c;
}

CadastroCodigo origem()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("ORIGEM_MERCADORIA");
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QStringLiteral("DESCRICAO");
    c.porEmpresa = false;
    c.classeConsulta = QStringLiteral("Tfrmcons_origem_mercadoria");
    c.indiceNome = QStringLiteral("IDXDESCRICAO_ORIGEM_MERCADORIA");
    c.classeCadastro = QStringLiteral("Tfrmcad_origem_mercadoria");
    return c;
}

ui::DataLineEdit* valor(Tfrmmov_ficha_conteudo_importacao_produto& t, const QString& rotulo, const QString& coluna)
{
    ui::DataLineEdit* e = t.adicionarTexto(rotulo, coluna, ui::CharCase::Normal);
    e->setObjectName(QStringLiteral("edt") + coluna.toLower());
    e->setDisplayFormat(QStringLiteral(",0.00"));
    e->setEditFormat(QStringLiteral("0.00"));
    e->setMaximumWidth(120);
    return e;
}

} // namespace ficha_fci

Tfrmmov_ficha_conteudo_importacao_produto::Tfrmmov_ficha_conteudo_importacao_produto(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_ficha_conteudo_importacao_produto"),
                       QStringLiteral("Planilha do Conteúdo de Importação  (FCI)..."), ficha_fci::declaracao(), parent)
{
    lbCadastro->setText(QStringLiteral("Número"));
    lbstatus = new QLabel(this);
    lbstatus->setObjectName(QStringLiteral("lbstatus"));
    QFont f = lbstatus->font();
    f.setBold(true);
    f.setItalic(true);
    f.setUnderline(true);
    lbstatus->setFont(f);
    linhaCodigo()->addStretch();
    linhaCodigo()->addWidget(lbstatus);

    CampoReferencia produto;
    produto.cadastro = ficha_fci::produto();
    produto.coluna = QStringLiteral("PRODUTO");
    produto.rotulo = QStringLiteral("Produto");
    produto.filtro.tipo = QStringLiteral("Produto");
    // The product must be active: chosen in its lookup only the mark "1"
    // is; a typed code is refused only when marked inactive.
    const auto conferirAtivo = [this](const QVariant& codigo, bool nuloAtivo) {
        if (!codigo.isValid() || codigo.isNull())
            return;
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO, INATIVO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND "
                                              "CADASTRO = :CADASTRO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CADASTRO", codigo.toInt());
        q.open();
        if (!q.isEmpty() && !(nuloAtivo && q.field(1).isNull()) && q.field(1).asString() != QStringLiteral("1")) {
            MensagemAtencao(QStringLiteral("O Item  ") + q.field(0).asString() + QStringLiteral("  está inativo."));
            query1->field(QStringLiteral("PRODUTO")).setValue(QVariant());
            edtproduto->setDescriptionText(QString());
        }
    };
    produto.aoEscolher = [conferirAtivo](const QVariant& codigo) { conferirAtivo(codigo, false); };
    produto.aoSair = [conferirAtivo](const QVariant& codigo) { conferirAtivo(codigo, true); };
    edtproduto = adicionarReferencia(produto);
    edtproduto->setObjectName(QStringLiteral("edtproduto"));
    exigirTexto(edtproduto->codeEdit(), QStringLiteral("Produto"), QStringLiteral("PRODUTO"));

    edtdata = adicionarTexto(QStringLiteral("Data"), QStringLiteral("DATA"), ui::CharCase::Normal);
    edtdata->setObjectName(QStringLiteral("edtdata"));
    edtdata->setMaximumWidth(120);

    CampoReferencia origem;
    origem.cadastro = ficha_fci::origem();
    origem.coluna = QStringLiteral("ORIGEM");
    origem.rotulo = QStringLiteral("Origem");
    origem.zeroValido = true;
    origem.aoSair = [this](const QVariant&) { CalcularValorMedioVendaInterestadual(); };
    edtorigem = adicionarReferencia(origem);
    edtorigem->setObjectName(QStringLiteral("edtorigem"));

    edtvalor_medio_venda = ficha_fci::valor(*this, QStringLiteral("Valor Médio Venda"), QStringLiteral("VALOR_MEDIO_VENDA"));
    edtvalor_conteudo_importacao =
        ficha_fci::valor(*this, QStringLiteral("Valor Conteúdo Import."), QStringLiteral("VALOR_CONTEUDO_IMPORTACAO"));
    edtpercentual_conteudo_importacao = ficha_fci::valor(*this, QStringLiteral("% Conteúdo Import."),
                                                          QStringLiteral("PERCENTUAL_CONTEUDO_IMPORTACAO"));
    connect(edtvalor_conteudo_importacao, &ui::DataLineEdit::left, this,
            [this] { CalcularPercentualConteudoImportacao(); });

    lbnumero_fci = new QLabel(this);
    lbnumero_fci->setObjectName(QStringLiteral("lbnumero_fci"));
    lbnumero_fci->setTextInteractionFlags(Qt::TextSelectableByMouse);
    adicionarCampo(QStringLiteral("FCI"), lbnumero_fci);

    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    montar();
}

void Tfrmmov_ficha_conteudo_importacao_produto::iniciarRegistro()
{
    // Opened on a sheet of the manager's list.
    if (NumeroDocumento >= 1) {
        const int numero = NumeroDocumento;
        carregar(numero);
        return;
    }
    limpar();
}

void Tfrmmov_ficha_conteudo_importacao_produto::registroCarregado()
{
    const bool novo = !registroExistente();
    QStringList colunas{QStringLiteral("DATA"), QStringLiteral("PRODUTO"), QStringLiteral("VALOR_MEDIO_VENDA"),
                        QStringLiteral("VALOR_CONTEUDO_IMPORTACAO"), QStringLiteral("PERCENTUAL_CONTEUDO_IMPORTACAO"),
                        QStringLiteral("ORIGEM")};
    // The number and the status belong to the manager once the sheet is stored.
    if (novo) {
        colunas << QStringLiteral("NUMERO_FCI") << QStringLiteral("STATUS");
        if (query1->field(QStringLiteral("DATA")).isNull())
            query1->field(QStringLiteral("DATA")).setDateTime(QDateTime(HojeEstacao(), QTime(0, 0)));
    }
    definirColunasGravadas(colunas);
    lbstatus->setText(query1->field(QStringLiteral("STATUS")).asString());
    lbnumero_fci->setText(query1->field(QStringLiteral("NUMERO_FCI")).asString());
}

void Tfrmmov_ficha_conteudo_importacao_produto::CalcularValorMedioVendaInterestadual()
{
    const db::Field produto = query1->field(QStringLiteral("PRODUTO"));
    const db::Field data = query1->field(QStringLiteral("DATA"));
    if (produto.isNull() || data.isNull())
        return;
    const double media = ValorMedioVendaInterestadual(*trquery1, EmpresaAtual, produto.asInt(), data.asDate());
    query1->field(QStringLiteral("VALOR_MEDIO_VENDA")).setDouble(media);
    // The field the focus moved to shows the value computed, not what it held.
    dsquery->reload();
}

void Tfrmmov_ficha_conteudo_importacao_produto::CalcularPercentualConteudoImportacao()
{
    const double conteudo = os::roundMoney(query1->field(QStringLiteral("VALOR_CONTEUDO_IMPORTACAO")).asDouble());
    query1->field(QStringLiteral("VALOR_CONTEUDO_IMPORTACAO")).setDouble(conteudo);
    const double media = query1->field(QStringLiteral("VALOR_MEDIO_VENDA")).asDouble();
    if (conteudo > 0 && media <= 0)
        MensagemAtencao(QStringLiteral("Valor Médio de Venda zerado"));
    query1->field(QStringLiteral("PERCENTUAL_CONTEUDO_IMPORTACAO"))
        .setDouble(conteudo > 0 ? PercentualConteudoImportacao(conteudo, media) : 0.0);
    dsquery->reload();
}

bool Tfrmmov_ficha_conteudo_importacao_produto::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    if (query1->field(QStringLiteral("DATA")).isNull()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
        focar(edtdata);
        return false;
    }
    return fichaPendente(QStringLiteral("alterar"));
}

bool Tfrmmov_ficha_conteudo_importacao_produto::podeExcluir() { return fichaPendente(QStringLiteral("excluir")); }

bool Tfrmmov_ficha_conteudo_importacao_produto::fichaPendente(const QString& acao)
{
    // A sheet the manager sent out carries its FCI number for the figures
    // sent: it is neither changed nor deleted here.
    db::Query q(*trquery1, QStringLiteral("SELECT STATUS FROM FCI WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", codigoDigitado());
    q.open();
    const QString status = q.isEmpty() ? QString() : q.field(0).asString();
    if (!q.isEmpty() && status != QStringLiteral("Pendente")) {
        MensagemAtencao(QStringLiteral("Status da FCI %1. Impossível %2 o registro.").arg(status, acao));
        focar(edtCadastro);
        return false;
    }
    return true;
}

QString Tfrmmov_ficha_conteudo_importacao_produto::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Nr. da FCI ") + codigo.toString();
}

QString Tfrmmov_ficha_conteudo_importacao_produto::observacaoLog() const
{
    return edtproduto->descriptionText().trimmed() + QStringLiteral(" ( ") + edtproduto->codeEdit()->text().trimmed() +
           QStringLiteral(" )");
}

void Tfrmmov_ficha_conteudo_importacao_produto::Imprimir()
{
    // A save refused prints nothing, not the stored sheet for the one shown.
    if (btnimprimir->hasFocus() && !GravarAntesDaGrade(*this))
        return;
    const int numero = codigoDigitado();
    NumeroDocumento = numero;
    if (numero <= 0 || !Confirmar(QStringLiteral("Desejas Imprimir a Ficha do Conteúdo de Importação ? ")))
        return;
    ImprimirFichaConteudoImportacao(*trquery1, numero, this);
}

bool ImprimirFichaConteudoImportacao(db::Transaction& tr, int numero, QWidget* pai)
{
    // The sheet with its material rows (materials are items of PRODUTO).
    db::Query q(tr, QStringLiteral(
                        "SELECT F.NUMERO, F.DATA, F.PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, P.REFERENCIA, "
                        "F.VALOR_MEDIO_VENDA, F.VALOR_CONTEUDO_IMPORTACAO, F.PERCENTUAL_CONTEUDO_IMPORTACAO, "
                        "I.SEQ, I.MATERIA_PRIMA, I.DESCRICAO_MATERIA_PRIMA, M.UNIDADE, M.CLASSIFICACAO_FISCAL, "
                        "I.QUANTIDADE, I.ULTIMO_CUSTO_UNITARIO, I.ULTIMO_CUSTO_TOTAL "
                        "FROM FCI F "
                        "LEFT OUTER JOIN PRODUTO P ON P.EMPRESA = F.EMPRESA AND P.CADASTRO = F.PRODUTO "
                        "LEFT OUTER JOIN IT_FCI I ON I.EMPRESA = F.EMPRESA AND I.NUMERO = F.NUMERO "
                        "LEFT OUTER JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA "
                        "WHERE F.EMPRESA = :EMPRESA AND F.NUMERO = :NUMERO ORDER BY I.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return false;
    }
    using report::px;
    report::Report relatorio;
    report::Layout& l = relatorio.layout();
    l.font = report::defaultFont(8);
    const double linha = px(13);
    const Parsis& e = ParsisEmpresaAtual();
    const auto texto = [&e](const char* c) { return e.valor(QString::fromLatin1(c)).toString().trimmed(); };
    // The logged user's e-mail, else the company's.
    QString email;
    if (dm->qrusuario && dm->qrusuario->isActive() && !dm->qrusuario->isEmpty())
        email = dm->qrusuario->field(QStringLiteral("EMAIL")).asString().trimmed();
    if (email.isEmpty())
        email = texto("EMAIL");
    const QStringList cabecalho{
        QStringLiteral("Endereço..: ") + texto("ENDERECO") + QStringLiteral(" Nº ") + texto("NUMERO") +
            QStringLiteral(", ") + texto("BAIRRO"),
        QStringLiteral("Cidade......: ") + texto("CEP") + QLatin1Char(' ') + texto("CIDADE") + QLatin1Char(' ') +
            texto("ESTADO"),
        QStringLiteral("Email........: ") + email, QStringLiteral("CNPJ........: ") + texto("CNPJ"),
        QStringLiteral("Fone / Fax.......: ") + texto("FONE") + QStringLiteral(" / ") + texto("FAX"),
        QStringLiteral("Insc. Estadual..: ") + texto("IE")};
    l.pageHeader.height = linha * 10;
    l.pageHeader.addLabel({0, 0, l.width(), linha}, texto("INSTITUICAO")).setBold();
    for (int i = 0; i < cabecalho.size(); ++i)
        l.pageHeader.addLabel({0, linha * (i + 1), l.width(), linha}, cabecalho[i]);
    const QString data = q.field("DATA").asDate().toString(QStringLiteral("dd/MM/yyyy"));
    l.pageHeader.addLabel({0, linha * 7, px(450), linha},
                          QStringLiteral("Ficha do Conteudo de Importação Nº ") + QString::number(numero))
        .setBold();
    l.pageHeader.addLabel({px(460), linha * 7, px(200), linha}, QStringLiteral("DATA: ") + data).setBold();
    l.pageHeader.addLabel({0, linha * 8, px(450), linha},
                          QStringLiteral("Produto.: ") + q.field("PRODUTO").asString() + QStringLiteral(" - ") +
                              q.field("DESCRICAO_PRODUTO").asString());
    l.pageHeader.addLabel({px(460), linha * 8, px(250), linha},
                          QStringLiteral("Referência.: ") + q.field("REFERENCIA").asString());
    MontarColunasRelatorio(l,
                           {{"Código", "MATERIA_PRIMA", 0, 50, false, nullptr, Qt::AlignRight},
                            {"Descrição da Matéria Prima", "DESCRICAO_MATERIA_PRIMA", 55, 250, false},
                            {"Un", "UNIDADE", 310, 30, false},
                            {"NCM", "CLASSIFICACAO_FISCAL", 345, 80, false},
                            {"Qtde", "QUANTIDADE", 430, 70, true, ",0.000"},
                            {"Valor", "ULTIMO_CUSTO_UNITARIO", 505, 80, true},
                            {"Total", "ULTIMO_CUSTO_TOTAL", 590, 90, true}},
                           linha);
    // A sheet without material rows prints its figures only.
    l.detail.printWhen = [](const report::Context& c) { return !c.value(QStringLiteral("SEQ")).isNull(); };
    l.summary.height = linha * 5;
    l.summary.addLine(px(1));
    l.summary.addLabel({0, px(2), px(300), linha}, QStringLiteral("T.O.T.A.L. ==>")).setBold();
    l.summary.addTotal({px(590), px(2), px(90), linha}, report::TotalKind::Sum, QStringLiteral("ULTIMO_CUSTO_TOTAL"),
                       QStringLiteral(",0.00"))
        .setBold();
    const QList<QPair<QString, QString>> valores{
        {QStringLiteral("Valor Médio Venda Interestadual.: "), QStringLiteral("VALOR_MEDIO_VENDA")},
        {QStringLiteral("Valor Conteúdo Importação.: "), QStringLiteral("VALOR_CONTEUDO_IMPORTACAO")},
        {QStringLiteral("% do Conteúdo de Importação.: "), QStringLiteral("PERCENTUAL_CONTEUDO_IMPORTACAO")}};
    for (int i = 0; i < valores.size(); ++i) {
        l.summary.addLabel({0, linha * (i + 1) + px(4), px(300), linha}, valores[i].first).setBold();
        l.summary.addLabel({px(300), linha * (i + 1) + px(4), px(100), linha},
                           os::formatNumber(q.field(valores[i].second).asDouble(), 2), Qt::AlignRight);
    }
    l.pageFooter.height = px(4);
    FonteRegistros fonte(&q);
    relatorio.setDataSource(&fonte);
    relatorio.setTitle(QStringLiteral("FCI_") + QString::number(numero));
    const int destino = PerguntarDestinoRelatorio(false, true, pai);
    if (destino == 4)
        return EnviarPdfDocumento(relatorio, QStringLiteral("FCI_%1.pdf").arg(numero),
                                  QStringLiteral("Ficha do Conteudo de Importação Nº %1").arg(numero), QString(), {{}});
    SaidaRelatorio(relatorio, destino, pai);
    return true;
}
