#!/usr/bin/env bash
# Adds to a package wixl built what wixl cannot write:
# - the program folder on the system PATH (wixl refuses <Environment>): an
#   Environment row of the program's component, so it comes and goes with
#   the program, appended to PATH and only its own part removed again, and
#   the two standard actions that write and remove it;
# - the Start-menu shortcut's condition on STARTMENUSHORTCUT (wixl takes no
#   component condition);
# - a repair when the installed package is installed again (msiexec /i
#   alone would only confirm it): REINSTALL=ALL set before costing, as /fa
#   would, but only for files missing or older ("omus", the default mode);
# - the administrator's properties, and the upgrade property of our own, among
#   the secure ones, which are the only public properties Windows Installer
#   hands to the per-machine part of an install that is not elevated from the
#   start (wixl lists only its own upgrade properties there).
# Usage: finish-msi.sh package.msi   (changes it in place)
set -euo pipefail
msi=$1
secure=(SAME_VERSION_DETECTED INSTALLFOLDER STARTMENUSHORTCUT)

query() { msibuild "$msi" -q "$1"; }

query 'CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)'
# "=-*": set on install, removed on removal, in the system's environment;
# "[~];" before the value: appended to what PATH holds.
query "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`, \`Component_\`) VALUES ('ProgramFolderOnPath', '=-*PATH', '[~];[INSTALLFOLDER]', 'Program')"
query "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)"
query "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)"
query "UPDATE \`Component\` SET \`Condition\` = 'STARTMENUSHORTCUT = \"1\"' WHERE \`Component\` = 'StartMenuShortcut'"

query "INSERT INTO \`CustomAction\` (\`Action\`, \`Type\`, \`Source\`, \`Target\`) VALUES ('RepairWhenInstalledAgain', 51, 'REINSTALL', 'ALL')"
again='Installed AND NOT REMOVE AND NOT REINSTALL AND NOT UPGRADINGPRODUCTCODE'
for table in InstallUISequence InstallExecuteSequence; do
  query "INSERT INTO \`$table\` (\`Action\`, \`Condition\`, \`Sequence\`) VALUES ('RepairWhenInstalledAgain', '$again', 750)"
done

listed=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F '\t' '$1 == "SecureCustomProperties" { print $2 }')
all=$listed
for property in "${secure[@]}"; do
  case ";$all;" in *";$property;"*) ;; *) all=${all:+$all;}$property ;; esac
done
if [ -n "$listed" ]; then
  query "UPDATE \`Property\` SET \`Value\` = '$all' WHERE \`Property\` = 'SecureCustomProperties'"
else
  query "INSERT INTO \`Property\` (\`Property\`, \`Value\`) VALUES ('SecureCustomProperties', '$all')"
fi
