#include "hr/contratacao_solicitacao.h"
#include "services/numeracao.h"

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/funcoes_texto.h"

AvaliacaoContratacao AvaliarContratacao(bool gravada, const QString& cpf,
                                        const std::optional<FuncionarioComCpf>& mesmoCpf)
{
    if (!gravada)
        return {DecisaoContratacao::NaoGravada,
                QStringLiteral("Grave a solicitação de emprego antes de criar o funcionário. Verifique...")};
    const QString digitos = ExtrairDigitos(cpf);
    if (digitos.size() != 11 || !ValidarDigitoCpf(digitos))
        return {DecisaoContratacao::CpfInvalido,
                QStringLiteral("A solicitação de emprego não tem um C.P.F. válido gravado. "
                               "Informe o C.P.F. e grave antes de criar o funcionário. Verifique...")};
    if (mesmoCpf && mesmoCpf->demitido)
        return {DecisaoContratacao::FuncionarioDemitido,
                QStringLiteral("Esta pessoa já está cadastrada como o funcionário demitido ou inativo %1 - %2. "
                               "Reative o cadastro na tela de funcionários. Verifique...")
                    .arg(mesmoCpf->codigo)
                    .arg(mesmoCpf->nome)};
    if (mesmoCpf)
        return {DecisaoContratacao::JaFuncionario,
                QStringLiteral("Este pessoa já está cadastrada como funcionário, não será possível criar novamente.")};
    return {};
}

namespace contratacao {

// FUNCIONARIO.OBSERVACAO, which takes the application's courses.
constexpr int larguraObservacao = 240;

const QString insercao = QStringLiteral(
    "INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, ENDERECO, BAIRRO, CEP, CPF, RG, FONE, CELULAR, ESTADO_CIVIL, "
    "NOME_CONJUGE, DATA_NASCIMENTO, NOME_PAI, NOME_MAE, GRAU_ESCOLAR, TITULO_ELEITOR, OBSERVACAO, DATA_ADMISSAO, "
    "INATIVO, SALARIO, ATESTADO_ADMISSIONAL, ATESTADO_AUDIOMETRIA, PERIODO_EXPERIENCIA, UTILIZA_VALE_TRANSPORTE, "
    "ADICIONAL_INSALUBRIDADE, ADICIONAL_NOTURNO, ADICIONAL_PERICULOSIDADE) "
    "SELECT S.EMPRESA, :CODIGO, S.NOME, S.ENDERECO, S.BAIRRO, S.CEP, S.CPF, S.RG, S.FONE, S.CELULAR, S.ESTADO_CIVIL, "
    "S.NOME_CONJUGE, S.DATA_NASCIMENTO, S.NOME_PAI, S.NOME_MAE, S.GRAU_ESCOLAR, S.TITULO_ELEITORAL, "
    "CAST(LEFT(S.CURSOS, %1) AS VARCHAR(%1)), CURRENT_DATE, "
    "'1', 0, '1', '1', '1', '1', '1', '1', '1' "
    "FROM SOLICITACAO_EMPREGO S WHERE S.EMPRESA = :EMPRESA AND S.CADASTRO = :CADASTRO").arg(larguraObservacao);

int proximoCodigo(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(CADASTRO) FROM FUNCIONARIO WHERE EMPRESA = :EMPRESA"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
}

} // namespace contratacao

void TravarCpfFuncionario(db::Transaction& tr)
{
    TravarNumeracao(tr, QStringLiteral("CPF_FUNCIONARIO"), QStringLiteral("CPF do Funcionário"));
}

ResultadoContratacao CriarFuncionarioDaSolicitacao(db::Transaction& tr, int empresa, int cadastro)
{
    tr.ensureActive();
    ResultadoContratacao r;
    db::Query s(tr, QStringLiteral("SELECT NOME, CPF, CHAR_LENGTH(CURSOS) FROM SOLICITACAO_EMPREGO WHERE EMPRESA = "
                                   ":EMPRESA AND CADASTRO = :CADASTRO"));
    s.setInt(QStringLiteral("EMPRESA"), empresa);
    s.setInt(QStringLiteral("CADASTRO"), cadastro);
    s.open();
    const bool gravada = !s.isEmpty();
    const QString cpf = gravada && !s.field(1).isNull() ? s.field(1).asString().trimmed() : QString();
    r.nome = gravada && !s.field(0).isNull() ? s.field(0).asString().trimmed() : QString();
    const int cursos = gravada ? s.field(2).asInt() : 0;

    std::optional<FuncionarioComCpf> mesmo;
    if (gravada && !cpf.isEmpty()) {
        // Looked for where the employee is stored: another station may be
        // hiring the same person now.
        TravarCpfFuncionario(tr);
        // Stored with or without the punctuation, the same eleven digits, in
        // any company: an active employee anywhere first, then this company's.
        const QString formatado = FormatarCpf(ExtrairDigitos(cpf));
        db::Query f(tr, QStringLiteral("SELECT FIRST 1 CADASTRO, NOME, DATA_DEMISSAO, INATIVO FROM FUNCIONARIO "
                                       "WHERE CPF = :CPF OR CPF = :DIGITOS "
                                       "ORDER BY CASE WHEN DATA_DEMISSAO IS NULL AND COALESCE(INATIVO, '1') <> '2' "
                                       "THEN 0 ELSE 1 END, CASE WHEN EMPRESA = :EMPRESA THEN 0 ELSE 1 END, EMPRESA, CADASTRO"));
        f.setInt(QStringLiteral("EMPRESA"), empresa);
        f.setString(QStringLiteral("CPF"), formatado);
        f.setString(QStringLiteral("DIGITOS"), ExtrairDigitos(cpf));
        f.open();
        if (!f.isEmpty())
            mesmo = FuncionarioComCpf{f.field(0).asInt(), f.field(1).asString().trimmed(),
                                      !f.field(2).isNull() || (!f.field(3).isNull() && f.field(3).asString() == QLatin1String("2"))};
    }
    r.avaliacao = AvaliarContratacao(gravada, cpf, mesmo);
    if (r.avaliacao.decisao != DecisaoContratacao::Criar)
        return r;

    // The code is drawn at the insert; a code another station takes
    // meanwhile is passed over.
    NumeracaoLivre n(QStringLiteral("FUNCIONARIO"), QStringLiteral("CADASTRO"));
    n.registro = QStringLiteral("Funcionário");
    n.proximo = [&] { return contratacao::proximoCodigo(tr, empresa); };
    bool gravou = false;
    const int codigo = GravarComNumeroLivre(tr, n, 0, [&](int numero) {
        db::Query q(tr, contratacao::insercao);
        q.setInt(QStringLiteral("CODIGO"), numero);
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("CADASTRO"), cadastro);
        q.execute();
        gravou = q.rowsAffected() == 1;
    });
    if (!gravou) {
        tr.rollback();
        r.avaliacao = {DecisaoContratacao::NaoGravada,
                       QStringLiteral("Grave a solicitação de emprego antes de criar o funcionário. Verifique...")};
        return r;
    }
    tr.commit();
    r.funcionario = codigo;
    if (cursos > contratacao::larguraObservacao) {
        r.caracteresCursos = cursos;
        r.larguraObservacao = contratacao::larguraObservacao;
    }
    return r;
}
