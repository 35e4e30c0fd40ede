#include "printing/ordem_servico_texto.h"

#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "printing/documentos_financeiros.h"
#include "printing/layouts_ordens.h"
#include "printing/valores_ordens.h"
#include "platform/report/preview.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"

QList<QVariantMap> LinhasOrdemServico(int empresa, int numero)
{
    QStringList grade;
    for (int n = 1; n <= 15; ++n) {
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        grade << QStringLiteral("I.QUANTIDADE_TAMANHO_GRADE_%1 I_QUANTIDADE_TAMANHO_GRADE_%1").arg(nn)
              << QStringLiteral("G.TAMANHO_%1 G_TAMANHO_%1").arg(nn);
    }
    const auto juntar = [](const QString& a, const QString& b) {
        return QStringLiteral("TRIM(COALESCE(TRIM(%1), '') || ' ' || COALESCE(TRIM(%2), ''))").arg(a, b);
    };
    return LerLinhasDocumento(
        QStringLiteral(
            "SELECT O.NUMERO O_NUMERO, O.EMISSAO O_EMISSAO, O.CLIENTE O_CLIENTE, O.FORNECEDOR O_FORNECEDOR, "
            "O.OBSERVACAO O_OBSERVACAO, O.QUANTIDADE O_QUANTIDADE, O.TOTAL O_TOTAL, O.PROCESSO_PRODUCAO, "
            "C.NOME C_NOME, C.CNPJ_CPF C_CNPJ_CPF, C.IE_RG C_IE_RG, C.FONE C_FONE, C.FAX C_FAX, "
            "C.ENDERECO C_ENDERECO, C.NUMERO_ENDERECO C_NUMERO_ENDERECO, C.BAIRRO C_BAIRRO, C.CEP C_CEP, "
            "C.CIDADE C_CIDADE, C.ESTADO C_ESTADO, C.CONTATO C_CONTATO_VENDA, "
            "%2 C_ENDERECO_BAIRRO, %3 C_CEP_CIDADE_ESTADO, "
            "F.NOME F_NOME, F.CNPJ_CPF F_CNPJ_CPF, F.IE_RG F_IE_RG, F.FONE F_FONE, F.FAX F_FAX, "
            "F.ENDERECO F_ENDERECO, F.NUMERO_ENDERECO F_NUMERO_ENDERECO, F.BAIRRO F_BAIRRO, F.CEP F_CEP, "
            "CF.NOME F_CIDADE, CF.ESTADO F_ESTADO, F.CONTATO_VENDA F_CONTATO_VENDA, "
            "%4 F_ENDERECO_BAIRRO, %5 F_CEP_CIDADE_ESTADO, "
            "I.SEQ I_SEQ, I.REFERENCIA I_REFERENCIA, I.QUANTIDADE I_QUANTIDADE, I.VALOR I_VALOR, %1, "
            "CO.DESCRICAO C_DESCRICAO, PP.DESCRICAO DESCRICAO_PROCESSO_PRODUCAO "
            "FROM ORDEM_SERVICO O "
            "LEFT JOIN IT_ORDEM_SERVICO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
            "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
            "LEFT JOIN CORES CO ON CO.EMPRESA = I.EMPRESA AND CO.CADASTRO = I.COR "
            "LEFT JOIN GRADE_PRODUTO G ON G.EMPRESA = I.EMPRESA AND G.CADASTRO = I.GRADE_PRODUTO "
            "LEFT JOIN FORNECEDOR F ON F.EMPRESA = O.EMPRESA AND F.CADASTRO = O.FORNECEDOR "
            "LEFT JOIN CIDADE CF ON CF.CADASTRO = F.CIDADE "
            "LEFT JOIN CLIENTE C ON C.EMPRESA = O.EMPRESA AND C.CADASTRO = O.CLIENTE "
            "LEFT JOIN PROCESSO_PRODUCAO PP ON PP.EMPRESA = O.EMPRESA AND PP.CADASTRO = O.PROCESSO_PRODUCAO "
            "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :NUMERO ORDER BY O.NUMERO, I.SEQ")
            .arg(grade.join(QStringLiteral(", ")), juntar(QStringLiteral("C.ENDERECO"), QStringLiteral("C.BAIRRO")),
                 juntar(juntar(QStringLiteral("C.CEP"), QStringLiteral("C.CIDADE")), QStringLiteral("C.ESTADO")),
                 juntar(QStringLiteral("F.ENDERECO"), QStringLiteral("F.BAIRRO")),
                 juntar(juntar(QStringLiteral("F.CEP"), QStringLiteral("CF.NOME")),
                        QStringLiteral("CF.ESTADO"))),
        {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}});
}

bool ImprimirOrdemServico(QWidget* dono)
{
    const QList<QVariantMap> linhas = LinhasOrdemServico(EmpresaAtual, NumeroDocumento);
    if (linhas.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return false;
    }
    if (ImpressaoDos != 2) {
        if (DestinoImpressao < 1 || DestinoImpressao > 3)
            return false;
        LayoutOrdemServico layout(linhas);
        layout.relatorio().setPaperCode(TipoPapel);
        const bool saiu = SaidaRelatorio(layout.relatorio(), DestinoImpressao, dono);
        report::closeAllPreviews();
        return saiu;
    }
    const QStringList valores = ValoresOrdemServico(LerEmitenteDocumento(), linhas);
    AbrirBarraProgresso(0, QStringLiteral("Imprimindo a Ordem de Serviço..."), true);
    bool fechada = false;
    const auto fechar = [&fechada] {
        if (!fechada && frmbarra_progresso)
            frmbarra_progresso->fechar();
        fechada = true;
    };
    ModoImpressaoTexto modo;
    modo.linhasRepetidas = static_cast<int>(linhas.size());
    modo.blocosGrade = true;
    const bool impresso = ImprimirDocumentoTexto(CaminhoModeloServidor(QStringLiteral("docs/ordem_servico.kvp")),
                                                 PortaImpressora1, [&] { DefinirValoresImpressao(valores); }, modo,
                                                 fechar);
    if (!fechada) {
        fechada = true;
        FecharBarraProgresso();
    }
    return impresso;
}
