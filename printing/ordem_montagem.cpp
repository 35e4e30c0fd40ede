#include "printing/ordem_montagem.h"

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
#include "services/udm.h"

QList<QVariantMap> LinhasOrdemMontagem(int empresa, int numero)
{
    return LerLinhasDocumento(
        QStringLiteral(
            "SELECT P.NUMERO P_NUMERO, P.EMISSAO P_EMISSAO, P.NUMERO_PEDIDO P_NUMERO_PEDIDO, P.CONTATO P_CONTATO, "
            "P.CLIENTE P_CLIENTE, P.PREVISAO_ENTREGA P_PREVISAO_ENTREGA, P.TRANSPORTADORA P_TRANSPORTADORA, "
            "P.PESO_BRUTO P_PESO_BRUTO, P.PESO_LIQUIDO P_PESO_LIQUIDO, P.VOLUME P_VOLUME, P.CUBAGEM P_CUBAGEM, "
            "P.OBSERVACAO_01 P_OBSERVACAO_01, P.OBSERVACAO_02 P_OBSERVACAO_02, P.OBSERVACAO_03 P_OBSERVACAO_03, "
            "P.OBSERVACAO_PRODUCAO P_OBSERVACAO_PRODUCAO, P.OBSERVACAO P_OBSERVACAO, P.DIAS_01 P_DIAS_01, "
            "P.DIAS_02 P_DIAS_02, P.DIAS_03 P_DIAS_03, P.DIAS_04 P_DIAS_04, P.DIAS_05 P_DIAS_05, "
            "P.DIAS_06 P_DIAS_06, P.DIAS_07 P_DIAS_07, P.DIAS_08 P_DIAS_08, P.REDESPACHO P_REDESPACHO, "
            "P.MODALIDADE_FRETE, CL.NOME CL_NOME, CL.FANTASIA CL_FANTASIA, CL.ENDERECO CL_ENDERECO, "
            "CL.NUMERO_ENDERECO CL_NUMERO_ENDERECO, CL.BAIRRO CL_BAIRRO, CL.CEP CL_CEP, CL.CIDADE CL_CIDADE, "
            "CL.ESTADO CL_ESTADO, CL.CNPJ_CPF CL_CNPJ_CPF, CL.FONE CL_FONE, CL.IE_RG CL_IE_RG, "
            "CL.SUFRAMA CL_SUFRAMA, I.PRODUTO I_PRODUTO, I.DESCRICAO_PRODUTO PR_DESCRICAO, "
            "I.UNIDADE_PRODUTO PR_UNIDADE, I.QUANTIDADE I_QUANTIDADE, I.LOTE I_LOTE, PR.REFERENCIA PR_REFERENCIA, "
            "TR.NOME TR_NOME, TR.FONE TR_FONE, RE.NOME RE_NOME, MF.DESCRICAO MF_DESCRICAO "
            "FROM PEDIDO_VENDA P "
            "LEFT JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
            "LEFT JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = P.CLIENTE "
            "LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
            "LEFT JOIN TRANSPORTADORA TR ON TR.EMPRESA = P.EMPRESA AND TR.CADASTRO = P.TRANSPORTADORA "
            "LEFT JOIN TRANSPORTADORA RE ON RE.EMPRESA = P.EMPRESA AND RE.CADASTRO = P.REDESPACHO "
            "LEFT JOIN MODALIDADE_FRETE MF ON MF.CADASTRO = P.MODALIDADE_FRETE "
            "WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :NUMERO ORDER BY I.NUMERO, I.SEQ"),
        {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}});
}

bool ImprimirOrdemMontagem(QWidget* dono)
{
    AbrirParametrosEmpresa();
    const QList<QVariantMap> linhas = LinhasOrdemMontagem(EmpresaAtual, NumeroDocumento);
    if (linhas.isEmpty()) {
        MensagemAtencao(QStringLiteral("Pedido de Venda a imprimir não informado ou inexistente. Verifique..."));
        return false;
    }
    if (ImpressaoDos != 2) {
        if (DestinoImpressao < 1 || DestinoImpressao > 3)
            return false;
        LayoutOrdemMontagem layout(linhas);
        layout.relatorio().setPaperCode(TipoPapel);
        const bool saiu = SaidaRelatorio(layout.relatorio(), DestinoImpressao, dono);
        report::closeAllPreviews();
        return saiu;
    }
    const QStringList valores = ValoresOrdemMontagem(LerEmitenteDocumento(), linhas);
    AbrirBarraProgresso(0, QStringLiteral("Imprimindo Ordem de Produção..."), true);
    const auto fechar = [] {
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
    };
    const bool impresso =
        ImprimirDocumentoTexto(CaminhoModeloServidor(QStringLiteral("docs/ordem_montagem.kvp")), PortaImpressora1,
                               [&] { DefinirValoresImpressao(valores); }, static_cast<int>(linhas.size()), 1, true,
                               fechar);
    fechar();
    return impresso;
}
