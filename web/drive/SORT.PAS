program Sort;
begin
  writeln('sorted by name, six columns');
end.
