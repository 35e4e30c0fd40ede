#include "transport/atualizacao_cte.h"

PassoAtualizacao PassoChaveNfeConhecimento()
{
    return {QStringLiteral("arquivo_xml_nfe_conhecimento"),
            QStringLiteral("Chave das notas fiscais dos conhecimentos de transporte com 48 caracteres"),
            [](OperacoesEsquema& a) {
                const QString tabela = QStringLiteral("IT_CONHECIMENTO_TRANSPORTE");
                const QString campo = QStringLiteral("ARQUIVO_XML_NFE");
                if (a.TabelaExiste(tabela) && a.CampoExiste(tabela, campo) && a.TamanhoCampo(tabela, campo) < 48)
                    a.ExecutarDDL(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE VARCHAR(48)").arg(tabela, campo));
            },
            {}};
}

void RegistrarAtualizacaoCte()
{
    RegistrarPassoAtualizacao(PassoChaveNfeConhecimento());
}
