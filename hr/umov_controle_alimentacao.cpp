#include "hr/umov_controle_alimentacao.h"

#include "frames/colunas_cadastro_grade.h"
#include "parties/campos_parte.h"
#include "platform/db/query.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"

namespace controlealimentacao {

const QString titulo = QStringLiteral("Controle das Refeições...");

DeclaracaoCadastro declaracao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CONTROLE_ALIMENTACAO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao.clear();
    d.campos = {QStringLiteral("DATA")};
    // No lookup of its own: the number's button and F4 do nothing.
    d.textoPesquisaDescricao = false;
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    d.mensagemCodigoEmUso = QStringLiteral("O número %1 já estava em uso. O controle foi gravado com o número %2.");
    return d;
}

DeclaracaoMovimento movimento()
{
    DeclaracaoMovimento m;
    m.tabela = QStringLiteral("CONTROLE_ALIMENTACAO");
    m.tabelaItens = QStringLiteral("IT_CONTROLE_ALIMENTACAO");
    m.colunasItens = {QStringLiteral("FUNCIONARIO"), QStringLiteral("CENTRO_CUSTO"), QStringLiteral("VALOR"),
                      QStringLiteral("PERCENTUAL_PAGO_FUNCIONARIO")};
    // The share's LAST_ name would pass the engine's 31 characters.
    m.colunasLast = {QStringLiteral("FUNCIONARIO"), QStringLiteral("CENTRO_CUSTO"), QStringLiteral("VALOR")};
    m.selectItens = QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.FUNCIONARIO, F.NOME NOME_FUNCIONARIO, I.CENTRO_CUSTO, "
        "C.DESCRICAO DESCRICAO_CENTRO, I.VALOR, I.PERCENTUAL_PAGO_FUNCIONARIO, I.FUNCIONARIO LAST_FUNCIONARIO, "
        "I.CENTRO_CUSTO LAST_CENTRO_CUSTO, I.VALOR LAST_VALOR "
        "FROM IT_CONTROLE_ALIMENTACAO I "
        "LEFT JOIN FUNCIONARIO F ON F.EMPRESA = I.EMPRESA AND F.CADASTRO = I.FUNCIONARIO "
        "LEFT JOIN CENTRO_CUSTO C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.CENTRO_CUSTO "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.SEQ");
    m.colunaCodigo = QStringLiteral("FUNCIONARIO");
    m.colunasPuladas = {QStringLiteral("NOME_FUNCIONARIO"), QStringLiteral("DESCRICAO_CENTRO")};
    m.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente da Refeição do Funcionário ?");
    m.prefixoReferenciaLog = QStringLiteral("Nr. Controle Alimentação ");
    return m;
}

bool cadastroExiste(db::Transaction& tr, const char* tabela, const QVariant& codigo)
{
    if (codigo.isNull() || !codigo.isValid())
        return false;
    db::Query q(tr, QStringLiteral("SELECT 1 FROM %1 WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                        .arg(QString::fromLatin1(tabela)));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), codigo.toInt());
    q.open();
    return !q.isEmpty();
}

} // namespace controlealimentacao

Tfrmmov_controle_alimentacao::Tfrmmov_controle_alimentacao(QWidget* parent)
    : TfrmMovimentoBase(QStringLiteral("frmmov_controle_alimentacao"), controlealimentacao::titulo,
                        controlealimentacao::declaracao(), controlealimentacao::movimento(), parent)
{
    AbrirParametrosEmpresa();
    lbCadastro->setText(QStringLiteral("Número"));
    edtCadastro->setMaxLength(8);
    edtdata = adicionarTexto(QStringLiteral("Data"), QStringLiteral("DATA"));
    edtdata->setObjectName(QStringLiteral("edtdata"));
    edtdata->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtdata->setMaximumWidth(90);
    edtdata->setToolTip(QStringLiteral("Selecione uma Data"));
    DataDeHojeAoEntrar(*this, edtdata, QStringLiteral("DATA"));
    exigirData(edtdata, QStringLiteral("DATA"), QStringLiteral("Data não Informada ou Inválida. Verifique..."));
    montar();

    auto& d = grade->dados;
    d.setTextSetter(QStringLiteral("FUNCIONARIO"),
                    [this](db::Field, const QString& texto) { return digitouFuncionario(texto); });
    ColunaCentroCusto(*grade, *trquery1, controlealimentacao::titulo);
    montarGrade({
        {QStringLiteral("FUNCIONARIO"), QStringLiteral("Funcionário"), 80},
        {QStringLiteral("NOME_FUNCIONARIO"), QStringLiteral("Nome Funcionario"), 260, {}, {}, {}, {}, true},
        {QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro Custo"), 80},
        {QStringLiteral("DESCRICAO_CENTRO"), QStringLiteral("Descrição do Centro de Custo"), 240, {}, {}, {}, {},
         true},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")},
        {QStringLiteral("PERCENTUAL_PAGO_FUNCIONARIO"), QStringLiteral("% Pago Func."), 90, {},
         QStringLiteral(",0.00"), QStringLiteral("0.00")},
    });
    dbitens = grade;
    ColunaCadastroGrade funcionario;
    funcionario.campo = QStringLiteral("FUNCIONARIO");
    funcionario.cadastro = cadastros::funcionario();
    dbitens->colunaCodigo(
        QStringLiteral("FUNCIONARIO"),
        [funcionario] { return PesquisarColunaCadastro(funcionario, controlealimentacao::titulo); },
        CadastroDaColuna(funcionario.cadastro.classeCadastro, controlealimentacao::titulo));
    // A new line takes the company's share paid by the employee.
    const auto novaLinha = d.onNewRecord;
    d.onNewRecord = [novaLinha](db::RecordSet& r) {
        novaLinha(r);
        r.field(QStringLiteral("PERCENTUAL_PAGO_FUNCIONARIO"))
            .setValue(ParsisEmpresaAtual().valor(QStringLiteral("PERCENTUAL_PAGO_FUNC_REFEICAO")));
    };
    // A line with anything typed in it is checked (and told) before it is stored.
    dbitens->linhaIntocada = [](const db::RecordSet& r) {
        for (const char* c : {"FUNCIONARIO", "CENTRO_CUSTO", "VALOR"})
            if (!r.field(QString::fromLatin1(c)).isNull())
                return false;
        return true;
    };
    // Enter in the cost centre with no employee ends the typing.
    dbitens->colunaSaida = QStringLiteral("CENTRO_CUSTO");
    dbitens->colunaDecimal(QStringLiteral("VALOR"));
    dbitens->colunaDecimal(QStringLiteral("PERCENTUAL_PAGO_FUNCIONARIO"));
    dbitens->colunaRetorno(QStringLiteral("CENTRO_CUSTO"), QStringLiteral("FUNCIONARIO"));
    dbitens->colunaRetorno(QStringLiteral("VALOR"), QStringLiteral("CENTRO_CUSTO"));
    resize(900, 560);
}

QVariant Tfrmmov_controle_alimentacao::digitouFuncionario(const QString& texto)
{
    auto& d = grade->dados;
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT F.NOME, F.CENTRO_CUSTO, C.DESCRICAO FROM FUNCIONARIO F "
                                          "LEFT JOIN CENTRO_CUSTO C ON C.EMPRESA = F.EMPRESA AND "
                                          "C.CADASTRO = F.CENTRO_CUSTO WHERE F.EMPRESA = :EMPRESA AND "
                                          "F.CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), (QStringLiteral("0") + texto.trimmed()).toInt());
    q.open();
    if (q.isEmpty()) {
        d.field(QStringLiteral("NOME_FUNCIONARIO")).setNull();
        d.field(QStringLiteral("CENTRO_CUSTO")).setNull();
        d.field(QStringLiteral("DESCRICAO_CENTRO")).setNull();
        return {};
    }
    d.field(QStringLiteral("NOME_FUNCIONARIO")).setString(q.field(0).asString());
    // An employee without a cost centre leaves the line's as it was.
    if (!q.field(1).isNull() && q.field(1).asInt() > 0) {
        const bool existe = !q.field(2).isNull();
        d.field(QStringLiteral("CENTRO_CUSTO")).setValue(existe ? QVariant(q.field(1).asInt()) : QVariant());
        d.field(QStringLiteral("DESCRICAO_CENTRO")).setValue(existe ? QVariant(q.field(2).asString()) : QVariant());
    }
    return (QStringLiteral("0") + texto.trimmed()).toInt();
}

RegrasItemMovimento Tfrmmov_controle_alimentacao::regrasItem()
{
    RegrasItemMovimento r;
    // In this order: the cost centre is told before the value is looked at.
    r.conferir = [](db::Transaction& tr, ItemMovimento& item) -> QString {
        using namespace controlealimentacao;
        if (!controlealimentacao::cadastroExiste(tr, "FUNCIONARIO", item.valor(QStringLiteral("FUNCIONARIO"))))
            return QStringLiteral("Funcionário não informado. Verifique...");
        if (!controlealimentacao::cadastroExiste(tr, "CENTRO_CUSTO", item.valor(QStringLiteral("CENTRO_CUSTO"))))
            return QStringLiteral("Centro de Custo não informado. Verifique...");
        if (!(item.numeroDe(QStringLiteral("VALOR")) > 0))
            return QStringLiteral("Valor da Refeição não informado. Verifique...");
        return {};
    };
    return r;
}

void Tfrmmov_controle_alimentacao::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("DATA")).setDate(HojeEstacao());
}

QString Tfrmmov_controle_alimentacao::observacaoMovimento() const
{
    return QStringLiteral("Data lançamento = ") + query1->field(QStringLiteral("DATA")).asDateText();
}

void Tfrmmov_controle_alimentacao::excluirDetalhes(db::Transaction& tr)
{
    // A deletion's remark names the date alone.
    ObservacaoLog = QStringLiteral("Data: ") + query1->field(QStringLiteral("DATA")).asDateText();
    TfrmMovimentoBase::excluirDetalhes(tr);
}
